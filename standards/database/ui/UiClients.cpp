/*
 * Keeps client pointers in insertion order; add silently skips null and repeated ones, while at
 * throws for a bad index.
 */
#include "standards/database/ui/UiClients.h"

#include <algorithm>
#include <stdexcept>

namespace QuorKitLib {

void UiClients::add(IUiClient* client)
{
    if (client != nullptr && std::find(clients_.begin(), clients_.end(), client) == clients_.end())
        clients_.push_back(client);
}

IUiClient* UiClients::at(std::size_t index) const
{
    if (index >= clients_.size())
        throw std::out_of_range("invalid vector subscript");
    return clients_[index];
}

} // namespace QuorKitLib
