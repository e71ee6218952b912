#pragma once
#include "runtime/protocol/framing/ascii/BstMessage.h"
#include "runtime/protocol/framing/ascii/IStreamLineCodec.h"

#include <cstdint>
#include <string>

struct ByteZoz;

namespace QCCompLib {
struct CanFrameRecord;
}

namespace CommonLib {

// RAW ASCII: one CAN frame per line,
//   <hh:mm:ss.ddd> R <29-bit identifier, 8 digits> <data bytes, each " XX">
// upper-case hexadecimal, CR LF.

// The line of a CAN frame message (0x95) into out (emptied first), timed with the runtime's
// millisecond tick. QVN_ERR_BUFFER_NONE_OR_FULL when the line does not fit out: then out holds nothing, never a line
// without its end.
int rawAsciiLineFromMessage(const ByteZoz* message, ByteZoz* out);
// The line of a frame record, timed with the record's stamp, into out (emptied first). QVN_ERR_N2K_FORM_LENGTH
// when the record's store length gives no data count of 0 to 8; QVN_ERR_BUFFER_NONE_OR_FULL when the line does not
// fit out (out then holds nothing).
int rawAsciiLineFromFrame(const QCCompLib::CanFrameRecord& frame, ByteZoz* out);

// Parses RAW ASCII lines into CAN frame messages (0x95) on its queue. Spaces are dropped as
// they arrive; a line of more than 40 other characters, or one that is not of the form, is
// rejected with QVN_ERR_BEM_PAYLOAD_MISMATCH (a time that is not digits counts as not of the form).
class StreamDeserialiser_RawAscii : public IStreamDeserialise {
public:
    static constexpr std::size_t kMaxLine = 40;

    int putChar(char c) override;
    BstMessageQueue& messages() override { return m_queue; }
    std::uint32_t rejectedLines() const { return m_rejected; }

private:
    bool parseLine();

    std::string m_line;
    std::uint32_t m_rejected = 0;
    BstMessageQueue m_queue;
};

} // namespace CommonLib
