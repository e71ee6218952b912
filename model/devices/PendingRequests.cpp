/*
 * Keeps a list of requests in the order added and sends them one at a time through the caller's
 * requester. Each entry carries its own sending count and tick stamp, so sendNext decides from the
 * list alone and has to be called repeatedly to make progress. An entry leaves the list only
 * through remove or clear.
 */
#include "model/devices/PendingRequests.h"

#include "common/ticks/TickCounter.h"

#include <algorithm>

namespace QuorKitLib {

namespace {

bool sameRequest(const KeyStamp& entry, std::uint32_t pgn, std::uint32_t address)
{
    // Only the low byte of an address counts, so 0x1FF and 0xFF name the same entry.
    return entry.number == pgn && (entry.byte & 0xFF) == (address & 0xFF);
}

void sendOne(KeyStamp& entry, IIsoRequester& sender)
{
    sender.request(entry.number, static_cast<std::uint8_t>(entry.byte));
    ++entry.reserved;
    entry.stamp = tickCount();
}

} // namespace

bool PendingRequests::contains(std::uint32_t pgn, std::uint32_t address) const
{
    return std::any_of(
        m_entries.begin(), m_entries.end(), [&](const KeyStamp& entry) { return sameRequest(entry, pgn, address); });
}

bool PendingRequests::add(std::uint32_t pgn, std::uint32_t address)
{
    if (m_entries.size() >= kCapacity || contains(pgn, address))
        return false;
    KeyStamp entry;
    KeyStamp_init(&entry, pgn, address);
    m_entries.push_back(entry);
    return true;
}

bool PendingRequests::remove(std::uint32_t pgn, std::uint32_t address)
{
    const auto it = std::find_if(
        m_entries.begin(), m_entries.end(), [&](const KeyStamp& entry) { return sameRequest(entry, pgn, address); });
    if (it == m_entries.end())
        return false;
    m_entries.erase(it);
    return true;
}

void PendingRequests::sendNext(IIsoRequester& sender)
{
    for (const KeyStamp& entry : m_entries)
        if (entry.reserved != 0 && ticksSince(entry.stamp) <= kInFlightTicks)
            return;
    for (KeyStamp& entry : m_entries) {
        if (entry.reserved == 0) {
            sendOne(entry, sender);
            return;
        }
    }
    for (KeyStamp& entry : m_entries) {
        if (entry.reserved >= 1 && entry.reserved < kMaxSendings && ticksSince(entry.stamp) > kRepeatTicks) {
            sendOne(entry, sender);
            return;
        }
        // Reached once the fifth sending is over 200 ticks old. Count 6 fails both sending tests,
        // yet the entry stays listed, so add refuses the same request until it is removed.
        if (entry.reserved == kMaxSendings)
            entry.reserved = kGivenUp;
    }
}

} // namespace QuorKitLib
