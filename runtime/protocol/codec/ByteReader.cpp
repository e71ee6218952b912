/*
 * Reads little-endian 16-bit values in sequence from a buffer it only points to, which must
 * outlive the reader's use of it; a failed read sets an error that later good reads do not reset.
 */
#include "runtime/protocol/codec/ByteReader.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/codec/CodecDetail.h"

void byteReaderInit(ByteReader* reader, const ByteZoz* buffer)
{
    reader->buffer = buffer;
    reader->position = 0;
    reader->error = QVN_SUCCESS;
}

void byteReaderClear(ByteReader* reader)
{
    *reader = ByteReader { nullptr, 0, QVN_SUCCESS };
}

std::uint16_t byteReaderReadU16(ByteReader* reader)
{
    const std::uint64_t present = byteZozBytesPresent(reader->buffer);
    if (reader->position >= present) {
        reader->error = QVN_ERR_BUFFER_INDEX;
        return 0;
    }
    const std::uint8_t* at = reader->buffer->data + reader->position;
    // The test above leaves at least one byte here, so the subtraction cannot wrap.
    if (present - reader->position < 2) {
        reader->error = QVN_ERR_BUFFER_INDEX;
        reader->position += 1;
        return at[0];
    }
    reader->position += 2;
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}
