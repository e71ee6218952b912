#pragma once
#include "common/support/ByteZoz.h"
#include "runtime/protocol/framing/ip/PendingBytes.h"
#include "runtime/protocol/framing/Deserialiser.h"
#include "runtime/protocol/framing/IDeserialiser.h"
#include "runtime/protocol/framing/QuorRecursiveMutex.h"

#include <array>
#include <vector>

namespace CommonLib {

// Reads IP frames from a TCP link. A chunk may hold part of a frame or several frames: each
// frame ends where the length of its BST message says, and a frame cut by a segment boundary
// waits for the rest. Bytes that do not start with the magic are skipped up to the next
// magic. A frame whose extension word is odd is skipped the same way; an extension block
// shorter than its own 4-byte header reports -92, and a message over 500 bytes -1170 (the
// frame is skipped).
class IPDeserialiser : public IDeserialiser {
public:
    static constexpr std::size_t kMessageCapacity = 500;

    IPDeserialiser();

    // Appends unless already listed; 0.
    int addObserver(IDeserialiserObserver* observer) override;
    // Removes every occurrence.
    void removeObserver(IDeserialiserObserver* observer) override;
    void deserialise(const std::uint8_t* data, std::size_t length) override;

private:
    std::size_t parse(const std::uint8_t* bytes, std::size_t count);
    void deliver(const std::uint8_t* message, std::size_t length);
    void notifyError(int code);
    // Walks a copy under the lock, so an observer may remove itself from inside the call.
    template <typename F> void forEachObserver(F&& f);

    QuorRecursiveMutex m_mutex;
    std::vector<IDeserialiserObserver*> m_observers;
    PendingBytes m_pending;
    std::array<std::uint8_t, kMessageCapacity> m_messageBytes {};
    ByteZoz m_message {};
};

// Reads bare BST messages from a TCP link (the legacy form), each message ending where its
// length says, across chunk boundaries. A message whose length cannot be right (an extended
// form shorter than its own length field) reports -89, and reading goes on after its length
// field, since there is no mark to find the next message by.
class IPLegacyDeserialiser : public Deserialiser {
public:
    void deserialise(const std::uint8_t* data, std::size_t length) override;

private:
    std::size_t parse(const std::uint8_t* bytes, std::size_t count);

    PendingBytes m_pending;
};

} // namespace CommonLib
