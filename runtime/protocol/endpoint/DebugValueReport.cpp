/*
 * Decodes a debug report front to back through one cursor: header, a value whose width and sign
 * follow the message id, then text appended to the caller's block. A failure can leave head and
 * value already written.
 */
#include "runtime/protocol/endpoint/DebugValueReport.h"

#include "common/errors/QVNErrorCode.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kUnsignedDebugId = 0xA201;
constexpr std::uint32_t kWideDebugId = 0xA204;

} // namespace

int bem_decodeDebugValue(const ByteZoz* message, DebugValueReport* report)
{
    if (report == nullptr)
        return QVN_ERR_NO_OBJECT;
    if (!bem_isResponse(message))
        return QVN_ERR_BEM_NOT_RESPONSE;
    const int rc = bem_decodeResponseHeader(message, &report->head.header);
    if (rc != 0)
        return rc;
    const std::size_t payload = bem_payloadLength(message);
    if (payload <= 4)
        return QVN_ERR_BEM_PAYLOAD_MISMATCH;

    BemCursor cursor = 0;
    const std::uint32_t id = report->head.header.messageId;
    std::size_t valueSize = 4;
    if (id == kUnsignedDebugId) {
        report->value = bem_readU32(message, &cursor);
    } else if (id == kWideDebugId) {
        valueSize = 8;
        report->value = static_cast<std::int64_t>(bem_readU64(message, &cursor));
    } else {
        // The signed cast extends the sign: 0xFFFFFFFF becomes -1 here but 4294967295 in the
        // unsigned branch.
        report->value = static_cast<std::int32_t>(bem_readU32(message, &cursor));
    }
    // A 64-bit report with a payload of 6 passes the earlier check and stops here; otherwise
    // payload - valueSize would wrap around.
    if (cursor == kBemCursorInvalid || payload < valueSize)
        return QVN_ERR_BEM_PAYLOAD_MISMATCH;

    const std::size_t textLength = payload - valueSize;
    // Text already in the block counts: capacity 223 with length 220 leaves room for 3.
    const std::size_t room = report->text.capacity > report->text.length
        ? static_cast<std::size_t>(report->text.capacity - report->text.length)
        : 0;
    // A longer text than the block holds is cut rather than refused: the head of a debug text
    // is what a reader wants.
    const std::size_t kept = std::min(textLength, room);
    if (kept > 0 && bem_appendBytes(message, &cursor, kept, &report->text) != 0)
        return QVN_ERR_BEM_PAYLOAD_MISMATCH;
    return 0;
}
