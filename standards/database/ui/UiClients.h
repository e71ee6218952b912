#pragma once
#include <cstddef>
#include <vector>

namespace QuorKitLib {

class IUiClient;

// An ordered list of UI clients, not owned: never null, never one client twice.
class UiClients {
public:
    // Appends the client unless it is null or already listed.
    void add(IUiClient* client);
    // std::out_of_range "invalid vector subscript" at or beyond the size.
    IUiClient* at(std::size_t index) const;
    std::size_t size() const { return clients_.size(); }
    void clear() { clients_.clear(); }
    std::vector<IUiClient*>::const_iterator begin() const { return clients_.begin(); }
    std::vector<IUiClient*>::const_iterator end() const { return clients_.end(); }

private:
    std::vector<IUiClient*> clients_;
};

} // namespace QuorKitLib
