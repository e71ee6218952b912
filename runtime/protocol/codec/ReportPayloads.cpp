/*
 * Decodes the reports that devices send unasked into fixed records. Each decoder opens with
 * beginDecode, reads in wire order and closes with endDecode. Counts taken from a message are
 * checked against the record's arrays before any entry is copied, and the startup and system
 * status layouts also depend on how many bytes arrived.
 */
#include "runtime/protocol/codec/ReportPayloads.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/codec/CodecDetail.h"

using namespace codec_detail;

int bem_decodeStartupStatus(const ByteZoz* message, StartupStatusReport* report)
{
    const int rc = beginDecode(message, report ? &report->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    BemCursor c = 0;
    report->firmwareVersion = bem_readU16(message, &c);
    // Nothing in the payload names the layout, so the length decides: a 2-byte version and 1-byte
    // causes make 3 bytes after the header, the wide form makes 6.
    if (byteZozBytesPresent(message) == kBemResponseHeaderSize + 3)
        report->resetCauses = bem_readU8(message, &c);
    else
        report->resetCauses = bem_readU32(message, &c);
    return endDecode(message, c);
}

int bem_decodeErrorReport(const ByteZoz* message, ErrorReport* report)
{
    const int rc = beginDecode(message, report ? &report->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    BemCursor c = 0;
    const std::uint8_t count = bem_readU8(message, &c);
    // The count byte can say up to 255, more than bytes can hold.
    if (count > kErrorReportMaxBytes)
        return QVN_ERR_BEM_PAYLOAD_MISMATCH;
    report->byteCount = count;
    bem_readBytes(message, &c, report->bytes, count);
    return endDecode(message, c);
}

int bem_decodeSystemStatus(const ByteZoz* message, SystemStatusReport* report)
{
    const int rc = beginDecode(message, report ? &report->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    BemCursor c = 0;
    report->individualCount = bem_readU8(message, &c);
    // Both counts are cleared on refusal, so that a loop over the record finds no entries, not
    // even old ones.
    if (report->individualCount > kMaxIndividualBuffers) {
        report->individualCount = 0;
        report->unifiedCount = 0;
        return QVN_ERR_BEM_PAYLOAD_MISMATCH;
    }
    // Entries are copied straight into the struct. This works because its members are all single
    // bytes in wire order, without padding; adding or reordering a member would change what is
    // read.
    for (std::uint32_t i = 0; i < report->individualCount; ++i)
        bem_readBytes(message, &c, &report->individual[i], sizeof(IndividualBufferStatus));
    // The place of this count depends on the entries before it: with 2 individual buffers of 6
    // bytes it is payload byte 13, counting from 0.
    report->unifiedCount = bem_readU8(message, &c);
    if (report->unifiedCount > kMaxUnifiedBuffers) {
        report->individualCount = 0;
        report->unifiedCount = 0;
        return QVN_ERR_BEM_PAYLOAD_MISMATCH;
    }
    for (std::uint32_t i = 0; i < report->unifiedCount; ++i)
        bem_readBytes(message, &c, &report->unified[i], sizeof(UnifiedBufferStatus));
    // The tail is optional. Five bytes left give the CAN bytes and the mode; two give the mode
    // alone. Fields that are not sent keep their earlier values.
    if (remaining(message, c) >= 3) {
        report->canRxErrors = bem_readU8(message, &c);
        report->canTxErrors = bem_readU8(message, &c);
        report->canStatus = bem_readU8(message, &c);
    }
    if (remaining(message, c) >= 2)
        report->operatingMode = bem_readU16(message, &c);
    return endDecode(message, c);
}

int bem_decodeNegativeAck(const ByteZoz* message, NegativeAckReport* report)
{
    const int rc = beginDecode(message, report ? &report->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    BemCursor c = 0;
    report->uniqueId = bem_readU32(message, &c);
    return endDecode(message, c);
}

int bem_decodeEraseReport(const ByteZoz* message, EraseReport* report)
{
    const int rc = beginDecode(message, report ? &report->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    BemCursor c = 0;
    // Both step values take two bytes in the message though the record holds them in 32 bits; the
    // whole payload is 16 bytes.
    report->step = bem_readU16(message, &c);
    report->steps = bem_readU16(message, &c);
    report->sectorStart = bem_readU32(message, &c);
    report->sectorLast = bem_readU32(message, &c);
    report->sectionSize = bem_readU32(message, &c);
    return endDecode(message, c);
}
