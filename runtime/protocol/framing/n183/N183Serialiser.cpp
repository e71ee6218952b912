/*
 * Builds a line in a staging buffer: the sentence text first, taken from a container or made by
 * pqvnbWrap, then the checksum part and the line end. The observers get the finished line in one
 * call.
 */
#include "runtime/protocol/framing/n183/N183Serialiser.h"

#include "common/errors/QVNErrorCode.h"
#include "common/support/ByteZoz.h"
#include "common/support/HexDigits.h"
#include "runtime/protocol/framing/n183/Pqvnb.h"

#include <array>

namespace CommonLib {

int N183Serialiser::serialise(const ByteZoz* message)
{
    if (message == nullptr)
        return QVN_ERR_NO_OBJECT;
    const std::size_t length = message->data != nullptr ? message->length : 0;
    if (!m_wrap)
        return notifyBytes(message->data, length);

    // Held until the observers have had the line, so an observer must not send through this same
    // serialiser from its call.
    std::lock_guard lock(m_mutex);
    std::array<std::uint8_t, kStagingCapacity> stagingBytes;
    ByteZoz staged {};
    byteZozInitExternal(&staged, stagingBytes.data(), stagingBytes.size());
    int rc = 0;
    if (length > 0 && message->data[0] == kN183ContainerId)
        rc = length > 2 ? byteZozWrite(&staged, message->data + 2, length - 2) : 0;
    else
        rc = pqvnbWrap(message, &staged);
    if (rc != 0)
        return rc;
    if (staged.length == 0 || (staged.data[0] != '$' && staged.data[0] != '!'))
        return QVN_ERR_SENTENCE_START;

    std::uint8_t checksum = 0;
    // Starts at 1 because the start character is not part of the checksum.
    for (std::size_t i = 1; i < staged.length; ++i)
        checksum ^= staged.data[i];
    const std::uint8_t tail[3] = { '*', static_cast<std::uint8_t>(nibbleToHexChar(checksum >> 4)),
        static_cast<std::uint8_t>(nibbleToHexChar(checksum)) };
    rc = byteZozWrite(&staged, tail, sizeof tail);
    if (rc != 0)
        return rc;

    // 162 message bytes make 11 + 218 + 3 = 232 characters, and CR LF fills the 234 exactly; one
    // byte more gives 235.
    if (staged.length + 2 > kOutputCapacity) {
        notifyError(QVN_ERR_BUFFER_NONE_OR_FULL);
        return QVN_ERR_BUFFER_NONE_OR_FULL;
    }
    stagingBytes[staged.length] = '\r';
    stagingBytes[staged.length + 1] = '\n';
    return notifyBytes(stagingBytes.data(), staged.length + 2);
}

} // namespace CommonLib
