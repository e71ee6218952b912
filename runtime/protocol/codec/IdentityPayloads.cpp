/*
 * Encodes the requests that set a device's CAN configuration and description texts, and decodes
 * the answers about its identity. Each decoder lets beginDecode check the message and fill the
 * head, then reads the payload in wire order through one cursor, and endDecode confirms that the
 * payload was consumed exactly. Most fields go straight into the result, so after an error code
 * the record can be partly updated and should not be used. The PGN list decoder differs in that
 * its record gathers several answers and must be kept between calls.
 */
#include "runtime/protocol/codec/IdentityPayloads.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/codec/CodecDetail.h"

#include <cstddef>
#include <cstring>

using namespace codec_detail;

// These offsets pin the record layout, so inserting or widening a field stops the build. The
// serial code, for example, lies after three 33-byte texts: 10 + 3 * 33 = 109.
static_assert(offsetof(ProductInfoRecord, certificationLevel) == 8);
static_assert(offsetof(ProductInfoRecord, modelId) == 10);
static_assert(offsetof(ProductInfoRecord, modelSerialCode) == 109);
static_assert(offsetof(ProductInfoResult, info) == 40);

namespace {

constexpr std::size_t kProductInfoWireText = 32;

// A 32-byte text; the devices pad unused bytes with 0xFF.
void readText32(const ByteZoz* message, BemCursor* cursor, char* out)
{
    // Zeroed first, so that a read delivering no bytes yields an empty text.
    std::uint8_t raw[kProductInfoWireText] = {};
    bem_readBytes(message, cursor, raw, sizeof raw);
    for (std::size_t i = 0; i < kProductInfoWireText; ++i)
        out[i] = raw[i] == 0xFF ? '\0' : static_cast<char>(raw[i]);
    // Index 32 is the 33rd byte of out, so a text using all 32 wire bytes still ends properly.
    out[kProductInfoWireText] = '\0';
}

} // namespace

int bem_encodeSetCanConfig(
    ByteZoz* buffer, std::uint8_t preferredAddress, std::uint8_t systemInstance, std::uint8_t deviceInstance)
{
    return putRequest(0xA142, buffer, { { preferredAddress, 1 }, { systemInstance, 1 }, { deviceInstance, 1 } });
}

int bem_encodeSetCanInfoText(std::uint16_t messageId, ByteZoz* buffer, const char* text, std::size_t length)
{
    if (messageId != 0xA143 && messageId != 0xA144)
        return refuse(buffer, QVN_ERR_BEM_BAD_ID);
    const std::size_t n = length < kCanInfoMaxText ? length : kCanInfoMaxText;
    // The length byte counts itself and the encoding byte, while the extra payload argument
    // announces only the characters that putTail adds next. A text of 100 characters is cut to n =
    // 70 and sent with a length byte of 72.
    int rc = putRequest(messageId, buffer, { { n + 2, 1 }, { 0x01, 1 } }, n); // 0x01: ASCII
    return rc == QVN_SUCCESS ? putTail(buffer, text, n) : rc;
}

int bem_decodeSupportedPgnList(const ByteZoz* message, SupportedPgnListResult* result)
{
    // A null result is passed on as a null head, so that beginDecode refuses it before any field
    // is touched.
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    BemCursor c = 0;
    const std::uint8_t transferId = bem_readU8(message, &c);
    // A stored id of 0 accepts any transfer; after that, only answers with the same id pass.
    if (c == kBemCursorInvalid || (result->transferId != 0 && result->transferId != transferId))
        return QVN_ERR_BEM_PAYLOAD_MISMATCH;
    result->transferId = transferId;
    result->structureVariantId = bem_readU32(message, &c);
    // Five more bytes are needed here: two of database version, then total, start and count. With
    // them present, the reads below cannot run short.
    if (result->structureVariantId != kSupportedPgnListVariant || remaining(message, c) <= 4)
        return QVN_ERR_BEM_PAYLOAD_MISMATCH;
    result->databaseVersion = bem_readU16(message, &c);
    result->totalCount = bem_readU8(message, &c);
    const std::size_t start = bem_readU8(message, &c);
    const std::size_t count = bem_readU8(message, &c);
    // The sum is formed in size_t, so it cannot wrap at 8 bits: start 250 with count 10 gives 260
    // and is refused. Each entry takes four bytes, one of index and three of PGN. Both tests must
    // precede the loop, which writes to the arrays unchecked.
    if (start + count > kSupportedPgnEntries || remaining(message, c) != 4 * count)
        return QVN_ERR_BEM_PAYLOAD_MISMATCH;
    for (std::size_t k = 0; k < count; ++k) {
        result->pgnIndex[start + k] = bem_readU8(message, &c);
        result->pgn[start + k] = bem_readU24(message, &c);
    }
    result->receivedCount = static_cast<std::uint8_t>(result->receivedCount + count);
    return endDecode(message, c);
}

int bem_decodeProductInfo(const ByteZoz* message, ProductInfoResult* result)
{
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    BemCursor c = 0;
    ProductInfoRecord& info = result->info;
    info.format = bem_readU32(message, &c);
    // For another format the remaining fields keep their old values, and endDecode succeeds only
    // if the payload ends after the format. The wire has certification and load after the texts,
    // unlike the record, so the payload cannot be copied as one block.
    if (info.format == kProductInfoCompleteFormat) {
        info.n2kVersion = bem_readU16(message, &c);
        info.productCode = bem_readU16(message, &c);
        readText32(message, &c, info.modelId);
        readText32(message, &c, info.softwareVersion);
        readText32(message, &c, info.modelVersion);
        readText32(message, &c, info.modelSerialCode);
        info.certificationLevel = bem_readU8(message, &c);
        info.loadEquivalency = bem_readU8(message, &c);
    }
    return endDecode(message, c);
}

int bem_decodeProductInfoPart1(const ByteZoz* message, ProductInfoResult* result)
{
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    BemCursor c = 0;
    // Format and texts are not part of this message and stay as they were in the record.
    result->info.n2kVersion = bem_readU16(message, &c);
    result->info.productCode = bem_readU16(message, &c);
    result->info.certificationLevel = bem_readU8(message, &c);
    result->info.loadEquivalency = bem_readU8(message, &c);
    return endDecode(message, c);
}

int bem_decodeProductInfoText(const ByteZoz* message, ProductInfoTextResult* result)
{
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    BemCursor c = 0;
    readText32(message, &c, result->text);
    return endDecode(message, c);
}

int bem_decodeCanConfig(const ByteZoz* message, CanConfigResult* result)
{
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    BemCursor c = 0;
    result->preferredAddress = bem_readU8(message, &c);
    bem_readBytes(message, &c, result->name, sizeof result->name);
    result->previousAddress = bem_readU8(message, &c);
    result->currentAddress = bem_readU8(message, &c);
    result->claimStatus = bem_readU8(message, &c);
    return endDecode(message, c);
}

int bem_decodeCanInfoField(const ByteZoz* message, CanInfoFieldResult* result)
{
    const int rc = beginDecode(message, result ? &result->head : nullptr);
    if (rc != QVN_SUCCESS)
        return rc;
    // The device's own error code is returned before the payload is looked at, so an error answer
    // need not carry a text.
    if (result->head.header.errorCode != 0) {
        result->textLength = 0;
        return result->head.header.errorCode;
    }
    BemCursor c = 0;
    const std::uint8_t fieldLength = bem_readU8(message, &c);
    result->encoding = bem_readU8(message, &c);
    // The length byte counts itself and the encoding byte.
    const std::size_t n = fieldLength < 2 ? fieldLength : fieldLength - 2u;
    // Must come before the copy, as the length byte can announce far more than text holds. A
    // length of 72 gives 70 characters and passes; 73 gives 71 and is refused.
    if (n > kCanInfoMaxText)
        return QVN_ERR_BEM_TEXT_TOO_LONG;
    result->textLength = static_cast<std::uint8_t>(n);
    bem_readBytes(message, &c, result->text, n);
    // A message shorter than its announced text ends up with an empty text, and endDecode then
    // reports the error.
    if (c == kBemCursorInvalid) {
        result->textLength = 0;
        result->text[0] = '\0';
    } else {
        result->text[n] = '\0';
    }
    return endDecode(message, c);
}
