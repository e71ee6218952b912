/*
 * Keeps clients in lists of raw pointers without owning them, and passes a value's change on to
 * its observers by calling their changed() one after another.
 */
#include "standards/database/UiClient.h"

#include <algorithm>

namespace StandardsLib {

void UiClients::add(UiClientBase* client)
{
    if (client != nullptr && std::find(clients_.begin(), clients_.end(), client) == clients_.end())
        clients_.push_back(client);
}

void UiClientBase::setValueText(const std::string& text, bool notify)
{
    valueText_ = text;
    if (notify)
        notifyObservers();
}

std::size_t UiClientBase::addObserver(UiClientBase* observer)
{
    const auto found = std::find(observers_.begin(), observers_.end(), observer);
    // A repeated registration returns the first position: with A and B held, adding B again gives
    // 1.
    if (found != observers_.end())
        return static_cast<std::size_t>(found - observers_.begin());
    observers_.push_back(observer);
    return observers_.size() - 1;
}

void UiClientBase::setStatus(int status)
{
    previousStatus_ = status_;
    status_ = status;
}

// An observer's changed() must not register observers here, as a growing list invalidates the
// loop's iterators.
void UiClientBase::notifyObservers()
{
    for (UiClientBase* observer : observers_)
        if (observer != nullptr)
            observer->changed();
}

} // namespace StandardsLib
