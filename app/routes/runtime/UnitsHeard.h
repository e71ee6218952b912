#pragma once
#include <cstdint>
#include <mutex>
#include <set>

// The units whose application the program has heard name its serial number in a message's
// header, by serial number, kept for the program's run: an exchange with such a unit takes a
// message of its application that names no serial number for another unit's from its first
// request on, where an exchange that knew nothing of it would take it until the unit named itself.
class UnitsHeard {
public:
    void noteNamed(std::uint32_t serial)
    {
        std::lock_guard lock(m_mutex);
        m_named.insert(serial);
    }
    bool named(std::uint32_t serial) const
    {
        std::lock_guard lock(m_mutex);
        return m_named.count(serial) != 0;
    }

private:
    mutable std::mutex m_mutex;
    std::set<std::uint32_t> m_named;
};
