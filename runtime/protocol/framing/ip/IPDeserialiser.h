#pragma once
#include "common/observers/ObserverList.h"
#include "common/support/ByteZoz.h"
#include "runtime/protocol/framing/ip/PendingBytes.h"
#include "runtime/protocol/framing/Deserialiser.h"
#include "runtime/protocol/framing/IDeserialiser.h"

#include <array>

namespace CommonLib {

// Reads IP frames from a TCP link. A chunk may hold part of a frame or several frames: each
// frame ends where the length of its BST message says, and a frame cut by a segment boundary
// waits for the rest. A frame whose message is followed at once by the next frame's magic has
// no message and delivers an empty one. The extension blocks and the message of a frame
// together hold at most 500 bytes (the largest message): a longer block or message claim
// reports QVN_ERR_FRAME_TOO_LONG as soon as its length is read. An odd extension word or a block shorter than
// its own 4-byte header reports QVN_ERR_FRAME_EXTENSION, a length field that cannot be right QVN_ERR_FRAMING. After any of
// these the reader looks for the next magic from the byte after the bad frame's one; bytes
// that do not start with the magic are skipped up to the next magic, each run of them
// reported once as QVN_ERR_FRAMING unless it follows a frame already reported. So what is carried from
// one chunk to the next is never more than one frame.
class IPDeserialiser : public IDeserialiser {
public:
    static constexpr std::size_t kMessageCapacity = 500;

    IPDeserialiser();

    // Appends unless already listed; 0.
    int addObserver(IDeserialiserObserver* observer) override;
    // Removes every occurrence.
    void removeObserver(IDeserialiserObserver* observer) override;
    void deserialise(const std::uint8_t* data, std::size_t length) override;
    // Bytes kept from earlier chunks: at most one frame's worth.
    std::size_t carriedBytes() const { return m_pending.size(); }

private:
    static constexpr int kWaitForMore = 0;

    std::size_t parse(const std::uint8_t* bytes, std::size_t count);
    // The frame that starts at bytes, read on from where the walk stopped: its length once
    // delivered, kWaitForMore, or the error code that rejects it.
    int walkFrame(const std::uint8_t* bytes, std::size_t available);
    void skipGarbage();
    void deliver(const std::uint8_t* message, std::size_t length);
    void notifyError(int code);
    // Called outside the list's lock: an observer may add or remove observers from its call.
    ObserverList<IDeserialiserObserver> m_observers;
    PendingBytes m_pending;
    // The frame the carried bytes start with: header read, and where its walk got to.
    bool m_inFrame = false;
    std::size_t m_offset = 0;
    std::uint16_t m_word = 0;
    // Inside a run of skipped bytes that has been reported.
    bool m_skipping = false;
    std::array<std::uint8_t, kMessageCapacity> m_messageBytes {};
    ByteZoz m_message {};
};

// Reads bare BST messages from a TCP link (the legacy form), each message ending where its
// length says, across chunk boundaries. A message whose length cannot be right (an extended
// form shorter than its own length field) reports QVN_ERR_FRAMING, and reading goes on after its length
// field, since there is no mark to find the next message by.
class IPLegacyDeserialiser : public Deserialiser {
public:
    void deserialise(const std::uint8_t* data, std::size_t length) override;

private:
    std::size_t parse(const std::uint8_t* bytes, std::size_t count);

    PendingBytes m_pending;
};

} // namespace CommonLib
