#include "runtime/protocol/commands/N2kComplexGFCommand.h"

#include "common/errors/QVNErrorCode.h"
#include "standards/tables/LibN2K.h"

namespace QCCompLib {

namespace {

constexpr std::uint8_t kAcknowledge = 2;
constexpr std::uint8_t kReadFieldsReply = 4;
constexpr std::uint8_t kWriteFieldsReply = 6;
constexpr std::uint32_t kRequestMessageId = 0xA042;
constexpr std::size_t kPgnEnd = 4; // the function code, then the PGN's three bytes
constexpr std::size_t kUniqueIdOffset = 4;
constexpr std::size_t kAcknowledgeErrors = 4; // the PGN's error code in the low half
constexpr std::size_t kAcknowledgedParameters = 5;
constexpr std::uint8_t kNoParameterCode = 0x0F;
constexpr std::size_t kPairsOffset = 7;
constexpr std::uint16_t kVariableBits = 0xFFFF;

// Bytes a field's value takes in a reply, or -1 for a field the PGN does not have (field
// numbers count from 1) or one without a fixed width.
int fieldBytes(const LibN2KPGN_s* pgn, std::uint8_t fieldNumber)
{
    if (fieldNumber == 0 || fieldNumber > pgn->fieldCount || pgn->firstField == nullptr)
        return -1;
    const std::uint16_t bits = pgn->firstField[fieldNumber - 1].bitLength;
    if (bits == kVariableBits)
        return -1;
    return (bits + 7) / 8;
}

std::uint32_t pgnAt(const std::uint8_t* data)
{
    return data[1] | data[2] << 8 | (data[3] & 0x03) << 16;
}

} // namespace

N2kComplexGFCommand::N2kComplexGFCommand(std::shared_ptr<INMEA2k> n2k, GroupFunctionResult* result, Encrypt* cipher,
    std::uint8_t priority, std::uint32_t pgn, std::uint8_t destination, std::uint32_t length, const std::uint8_t* data,
    std::uint32_t timeoutMs)
    : N2kCommand(std::move(n2k), cipher, kRequestMessageId, priority, pgn, destination, length, data, timeoutMs)
    , m_result(result)
{
}

N2kComplexGFCommand::~N2kComplexGFCommand() = default;

void N2kComplexGFCommand::onReply(const std::uint8_t* data, std::size_t length)
{
    // The device answers others' requests too, with the same PGN: only a reply about the PGN
    // this request names (and, for fields, with its unique id) is the answer to it.
    if (!answersThisRequest(data, length))
        return;
    switch (data[0]) {
    case kAcknowledge:
        complete(acknowledgedWithoutError(data, length) ? 0 : static_cast<int>(QVN_ERR_GROUP_FUNCTION_FAILED));
        return;
    case kReadFieldsReply:
    case kWriteFieldsReply:
        decodeFields(data, length);
        return;
    default:
        return;
    }
}

bool N2kComplexGFCommand::answersThisRequest(const std::uint8_t* data, std::size_t length) const
{
    const std::uint8_t* request = requestData();
    if (length < kPgnEnd || request == nullptr || requestLength() < kPgnEnd || pgnAt(data) != pgnAt(request))
        return false;
    if (data[0] != kReadFieldsReply && data[0] != kWriteFieldsReply)
        return true;
    return length > kUniqueIdOffset && requestLength() > kUniqueIdOffset
        && data[kUniqueIdOffset] == request[kUniqueIdOffset];
}

bool N2kComplexGFCommand::acknowledgedWithoutError(const std::uint8_t* data, std::size_t length)
{
    if (length < kAcknowledgedParameters + 1)
        return false;
    const std::uint8_t parameters = data[kAcknowledgedParameters];
    if ((data[kAcknowledgeErrors] & 0x0F) != 0 || parameters == 0xFF)
        return false;
    // One 4-bit code per parameter, two to a byte; a code the device leaves out (or sends as
    // "not available") refuses nothing.
    for (std::size_t parameter = 0; parameter < parameters; ++parameter) {
        const std::size_t at = kAcknowledgedParameters + 1 + parameter / 2;
        if (at >= length)
            break;
        const std::uint8_t code = parameter % 2 == 0 ? data[at] & 0x0F : data[at] >> 4;
        if (code != 0 && code != kNoParameterCode)
            return false;
    }
    return true;
}

void N2kComplexGFCommand::decodeFields(const std::uint8_t* data, std::size_t length)
{
    const auto fail = [this] { complete(QVN_ERR_GROUP_FUNCTION_FAILED); };
    if (m_result == nullptr)
        return fail();
    m_result->valueByteCount = length;
    if (length < kPairsOffset)
        return fail();
    const LibN2KPGN_s* pgn = LibN2K_findPGN(pgnAt(data));
    if (pgn == nullptr || pgn->pgn == 0)
        return fail();

    std::size_t at = kPairsOffset;
    const std::uint8_t selectionPairs = data[5];
    const std::uint8_t parameterPairs = data[6];
    for (std::uint8_t i = 0; i < selectionPairs; ++i) {
        if (at >= length)
            return fail();
        const int width = fieldBytes(pgn, data[at++]);
        if (width < 0 || at + width > length)
            return fail();
        at += width;
    }
    std::size_t count = 0;
    for (std::uint8_t i = 0; i < parameterPairs; ++i) {
        if (at >= length)
            return fail();
        const int width = fieldBytes(pgn, data[at++]);
        if (width < 0 || at + width > length || count + width > sizeof m_result->values)
            return fail();
        for (int b = 0; b < width; ++b)
            m_result->values[count++] = data[at++];
    }
    m_result->valueByteCount = count;
    complete(0);
}

} // namespace QCCompLib
