/*
 * Runs AES-CBC through mbedTLS with a key that setKey() stores as raw bytes. Both directions go
 * through crypt(), which expands the key schedule afresh, processes the data and drops the
 * schedule again. m_keyBits is the gate: it stays 0 until setKey() succeeds, and crypt() refuses
 * to run while it is 0.
 */
#include "common/crypto/AES_mbedtls_pimpl.h"

#include <cstring>

#include <mbedtls/platform_util.h>

#include "common/errors/QVNErrorCode.h"

namespace DeviceLib {

namespace {

int resultOf(int mbedtlsResult)
{
    if (mbedtlsResult == 0)
        return QVN_SUCCESS;
    if (mbedtlsResult == MBEDTLS_ERR_AES_INVALID_KEY_LENGTH || mbedtlsResult == MBEDTLS_ERR_AES_BAD_INPUT_DATA)
        return QVN_ERR_AES_REFUSED;
    // A length that is not a multiple of 16 ends here, as mbedTLS reports it with a code of its
    // own.
    return QVN_ERR_AES_LENGTH;
}

} // namespace

std::unique_ptr<IAES> createAES()
{
    return std::make_unique<AES_mbedtls_pimpl>();
}

AES_mbedtls_pimpl::AES_mbedtls_pimpl()
{
    mbedtls_aes_init(&m_context);
}

AES_mbedtls_pimpl::~AES_mbedtls_pimpl()
{
    mbedtls_aes_free(&m_context); // zeroes the context
    wipeKey();
}

void AES_mbedtls_pimpl::wipeKey()
{
    mbedtls_platform_zeroize(m_key.data(), m_key.size());
    m_keyBits = 0;
}

int AES_mbedtls_pimpl::setKey(const std::uint8_t* key, int bits)
{
    // Wiping before the check means a refused key also discards the earlier one, so no later call
    // runs on a key the caller meant to replace.
    wipeKey();
    // A size the cipher cannot use is refused here, where the caller can tell which call was
    // wrong, rather than at the first encryption.
    if (key == nullptr || (bits != 128 && bits != 192 && bits != 256))
        return QVN_ERR_AES_REFUSED;
    // A 128-bit key fills 16 of the 32 bytes; the rest stay zero from wipeKey().
    std::memcpy(m_key.data(), key, static_cast<std::size_t>(bits) / 8);
    m_keyBits = bits;
    return QVN_SUCCESS;
}

int AES_mbedtls_pimpl::encryptCbc(std::uint8_t* iv, std::size_t length, const std::uint8_t* input, std::uint8_t* output)
{
    return crypt(MBEDTLS_AES_ENCRYPT, iv, length, input, output);
}

int AES_mbedtls_pimpl::decryptCbc(std::uint8_t* iv, std::size_t length, const std::uint8_t* input, std::uint8_t* output)
{
    return crypt(MBEDTLS_AES_DECRYPT, iv, length, input, output);
}

int AES_mbedtls_pimpl::crypt(
    int mode, std::uint8_t* iv, std::size_t length, const std::uint8_t* input, std::uint8_t* output)
{
    if (m_keyBits == 0)
        return QVN_ERR_AES_REFUSED;
    const unsigned bits = static_cast<unsigned>(m_keyBits);
    // Decryption needs its own key schedule, so the direction picks the expansion.
    int result = mode == MBEDTLS_AES_ENCRYPT ? mbedtls_aes_setkey_enc(&m_context, m_key.data(), bits)
                                             : mbedtls_aes_setkey_dec(&m_context, m_key.data(), bits);
    if (result == 0)
        result = mbedtls_aes_crypt_cbc(&m_context, mode, length, iv, input, output);
    // The round keys are not kept between calls.
    mbedtls_aes_free(&m_context);
    // A freed context must be initialised again before the next call expands a key into it.
    mbedtls_aes_init(&m_context);
    return resultOf(result);
}

} // namespace DeviceLib
