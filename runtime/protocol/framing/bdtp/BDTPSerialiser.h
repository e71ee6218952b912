#pragma once
#include "runtime/protocol/framing/Serialiser.h"

#include <array>
#include <cstdint>
#include <mutex>

namespace CommonLib {

// Builds the BDTP frame of one message in a fixed staging area and a fixed output area, so
// a message's frame is bounded: the largest message that goes is 463 bytes when neither it
// nor its checksum holds a DLE, one byte less for each DLE among them.
class BdtpEncoder {
public:
    static constexpr std::size_t kStagingCapacity = 469; // message and checksum
    static constexpr std::size_t kOutputCapacity = 468; // the whole frame

    // Stages message and checksum. QVN_ERR_BUFFER_DID_NOT_FIT when the message does not fit the staging area,
    // QVN_ERR_BUFFER_NONE_OR_FULL when the checksum does not.
    int stage(const std::uint8_t* message, std::size_t length);
    // Writes the frame of the staged bytes. QVN_ERR_BUFFER_NONE_OR_FULL when it does not fit the output area.
    int pump();

    const std::uint8_t* output() const { return m_output.data(); }
    std::size_t outputLength() const { return m_outputLength; }

private:
    std::array<std::uint8_t, kStagingCapacity> m_staging {};
    std::size_t m_stagedLength = 0;
    std::array<std::uint8_t, kOutputCapacity> m_output {};
    std::size_t m_outputLength = 0;
};

// The writer of the serial BST link.
class BDTPSerialiser : public Serialiser {
public:
    // Hands the whole frame to the observers in one call. A message that cannot be staged
    // returns QVN_ERR_BUFFER_DID_NOT_FIT or QVN_ERR_BUFFER_NONE_OR_FULL before anything is told; a frame too long for the output returns
    // QVN_ERR_BUFFER_NONE_OR_FULL after telling the error observers. The observers' write results are not returned.
    int serialise(const ByteZoz* message) override;

private:
    // Sends may come from several threads (commands, NMEA 2000 sends); each frame is built
    // whole before the next one starts.
    std::mutex m_mutex;
    BdtpEncoder m_encoder;
};

} // namespace CommonLib
