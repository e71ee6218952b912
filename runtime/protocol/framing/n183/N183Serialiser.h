#pragma once
#include "runtime/protocol/framing/Serialiser.h"

#include <mutex>

namespace CommonLib {

// The writer of an NMEA 0183 link. With wrapping on (the NMEA 0183 link mode), a sentence
// container goes out as its sentence and any other BST message inside the proprietary BST
// sentence, each with "*", the checksum and CR LF; the whole line must fit 234 bytes, so BST
// messages of up to 162 bytes can be sent. With wrapping off, messages go out as they are.
class N183Serialiser : public Serialiser {
public:
    static constexpr std::size_t kStagingCapacity = 237; // text, "*" and checksum
    static constexpr std::size_t kOutputCapacity = 234; // the line with CR LF

    explicit N183Serialiser(bool wrap)
        : m_wrap(wrap)
    {
    }

    // Wrapping off: the observers' result. Wrapping on: QVN_ERR_SENTENCE_START for a container whose text does
    // not start with "$" or "!"; QVN_ERR_BUFFER_NONE_OR_FULL (or QVN_ERR_BUFFER_DID_NOT_FIT) for a text that does not fit, reported to the
    // error observers when the line is too long for the output; else the observers' result.
    int serialise(const ByteZoz* message) override;

private:
    const bool m_wrap;
    // Sends may come from several threads; each line is built whole before the next.
    std::mutex m_mutex;
};

} // namespace CommonLib
