/*
 * Hashes a byte range with mbedTLS and folds any library failure into one error code.
 */
#include "app/firmware/images/Sha256.h"

#include "common/errors/QVNErrorCode.h"

#include <mbedtls/sha256.h>

namespace QuorKitLib {

int sha256(const std::uint8_t* bytes, std::size_t length, Sha256Digest& digest)
{
    // The last argument, 0, selects SHA-256; 1 would select SHA-224.
    return mbedtls_sha256_ret(bytes, length, digest.data(), 0) == 0 ? 0 : QVN_ERR_SHA256_FAILED;
}

} // namespace QuorKitLib
