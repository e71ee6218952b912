#include "runtime/protocol/commands/N2kComplexGFCommand.h"

#include "common/errors/QVNErrorCode.h"
#include "standards/tables/LibN2K.h"

namespace QCCompLib {

namespace {

constexpr std::uint8_t kAcknowledge = 2;
constexpr std::uint8_t kReadFieldsReply = 4;
constexpr std::uint8_t kWriteFieldsReply = 6;
constexpr std::uint32_t kRequestMessageId = 0xA042;
constexpr std::size_t kUniqueIdOffset = 4;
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

} // namespace

N2kComplexGFCommand::N2kComplexGFCommand(INMEA2k* n2k, GroupFunctionResult* result, Encrypt* cipher,
    std::uint8_t priority, std::uint32_t pgn, std::uint8_t destination, std::uint32_t length, const std::uint8_t* data,
    std::uint32_t timeoutMs)
    : N2kCommand(n2k, cipher, kRequestMessageId, priority, pgn, destination, length, data, timeoutMs)
    , m_result(result)
{
}

N2kComplexGFCommand::~N2kComplexGFCommand() = default;

void N2kComplexGFCommand::onReply(const std::uint8_t* data, std::size_t length)
{
    if (length == 0)
        return;
    switch (data[0]) {
    case kAcknowledge: {
        if (length < 6) {
            complete(QVN_ERR_GROUP_FUNCTION_FAILED);
            return;
        }
        const bool accepted = (data[4] & 0x0F) == 0 && data[5] != 0xFF;
        complete(accepted ? 0 : static_cast<int>(QVN_ERR_GROUP_FUNCTION_FAILED));
        return;
    }
    case kReadFieldsReply:
    case kWriteFieldsReply:
        decodeFields(data, length);
        return;
    default:
        return;
    }
}

void N2kComplexGFCommand::decodeFields(const std::uint8_t* data, std::size_t length)
{
    const auto fail = [this] { complete(QVN_ERR_GROUP_FUNCTION_FAILED); };
    if (m_result == nullptr)
        return fail();
    m_result->valueByteCount = length;
    if (length < kPairsOffset || requestLength() <= kUniqueIdOffset || requestData() == nullptr
        || data[kUniqueIdOffset] != requestData()[kUniqueIdOffset])
        return fail();
    const std::uint32_t pgnNumber = data[1] | data[2] << 8 | (data[3] & 0x03) << 16;
    const LibN2KPGN_s* pgn = LibN2K_findPGN(pgnNumber);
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
