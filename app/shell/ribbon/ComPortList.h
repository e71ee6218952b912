#pragma once
#include <boost/property_tree/ptree_fwd.hpp>

#include <string>
#include <vector>

namespace Shell {

// The ports the COM-port combo offers, in its item order: each entry keeps its port name, so two
// ports whose friendly names are equal still open the right one.
class ComPortList {
public:
    struct Entry {
        std::string port;
        std::string friendlyName;
        bool operator==(const Entry&) const = default;
    };

    // Replaces the listed ports with the "com_ports" array of an AppData reply (each element's
    // "com_port" and "com_port_friendly"). Ports kept with keep() stay, ahead of the reply's last
    // entry ("Offline"). Throws the property-tree error of a missing array or key; the list is
    // then as it was.
    void fill(const boost::property_tree::ptree& reply);
    // A port the machine does not list (a pseudo-terminal named on the command line) that the
    // combo offers all the same.
    void keep(const Entry& entry);

    const std::vector<Entry>& entries() const { return m_entries; }
    // Null for an index outside the list (no selection included).
    const Entry* at(int index) const;
    // -1 when no entry has it.
    int indexOfFriendlyName(const std::string& friendlyName) const;
    int indexOfPort(const std::string& port) const;
    void removePort(const std::string& port);

private:
    std::vector<Entry> m_entries;
    std::vector<Entry> m_kept;
};

} // namespace Shell
