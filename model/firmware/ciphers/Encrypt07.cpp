/*
 * Turns a plain buffer into an AES-CBC package and back. Each package carries its own freshly
 * drawn vector, so no cipher state passes between calls and packages can be decrypted in any
 * order. Both directions work in scratch memory and write to the caller's buffer only after the
 * last step that can fail.
 */
#include "model/firmware/ciphers/Encrypt07.h"

#include "common/crypto/IAES.h"
#include "common/crypto/Random.h"
#include "common/errors/QVNErrorCode.h"
#include "common/support/ByteZoz.h"

#include <mbedtls/platform_util.h>

#include <cstring>
#include <vector>

namespace QuorKitLib {

namespace {

constexpr int keyBits = 256;

// Plain text is wiped before its memory goes back.
struct WipedBytes {
    // Keep the size fixed after construction: growing would free the old block without wiping it.
    std::vector<std::uint8_t> bytes;
    explicit WipedBytes(std::size_t n)
        : bytes(n, 0)
    {
    }
    ~WipedBytes() { mbedtls_platform_zeroize(bytes.data(), bytes.size()); }
};

} // namespace

Encrypt07::Encrypt07(const AesKey256& key)
    : Encrypt07(key, std::make_shared<DeviceLib::Random>())
{
}

Encrypt07::Encrypt07(const AesKey256& key, std::shared_ptr<DeviceLib::IRandom> random)
    : BaseEncrypt(7, true)
    , m_key(key)
    , m_random(std::move(random))
{
}

Encrypt07::~Encrypt07()
{
    mbedtls_platform_zeroize(m_key.data(), m_key.size());
}

int Encrypt07::encrypt(ByteZoz& buffer)
{
    const std::uint64_t n = buffer.length;
    if (n > 0xFFFFFFFFu)
        return QVN_ERR_BUFFER_DID_NOT_FIT;
    // 20 plain bytes need 32 of cipher text and 52 in total; 0 bytes need the header alone.
    const std::uint64_t total = cipherLength(n);
    if (total > buffer.capacity)
        return QVN_ERR_BUFFER_DID_NOT_FIT;
    const std::uint64_t m = total - headerSize;

    std::uint8_t iv[16];
    int result = m_random->randomBytes(iv, sizeof iv);
    if (result != 0)
        return result;
    // The cipher call gets a copy, so the vector stored in the header stays the one drawn even if
    // the call alters its argument.
    std::uint8_t chain[16];
    std::memcpy(chain, iv, sizeof chain);

    WipedBytes plain(m);
    if (n != 0)
        std::memcpy(plain.bytes.data(), buffer.data, n);
    std::vector<std::uint8_t> cipher(m);
    auto aes = DeviceLib::createAES();
    result = aes->setKey(m_key.data(), keyBits);
    if (result == 0)
        result = aes->encryptCbc(chain, m, plain.bytes.data(), cipher.data());
    if (result != 0)
        return result;

    for (int i = 0; i < 4; ++i)
        buffer.data[i] = static_cast<std::uint8_t>(n >> (8 * i));
    std::memcpy(buffer.data + 4, iv, sizeof iv);
    if (m != 0)
        std::memcpy(buffer.data + headerSize, cipher.data(), m);
    buffer.length = total;
    return 0;
}

int Encrypt07::decrypt(ByteZoz& buffer)
{
    if (buffer.length < headerSize)
        return QVN_ERR_CIPHER_TEXT_SHORT;
    const std::uint64_t n = std::uint64_t(buffer.data[0]) | std::uint64_t(buffer.data[1]) << 8
        | std::uint64_t(buffer.data[2]) << 16 | std::uint64_t(buffer.data[3]) << 24;
    const std::uint64_t m = cipherLength(n) - headerSize;
    // Checked before allocating and reading, so a damaged count can neither order gigabytes of
    // memory nor lead past the end of the buffer.
    if (buffer.length - headerSize < m)
        return QVN_ERR_CIPHER_TEXT_SHORT;

    std::uint8_t chain[16];
    std::memcpy(chain, buffer.data + 4, sizeof chain);
    WipedBytes plain(m);
    auto aes = DeviceLib::createAES();
    int result = aes->setKey(m_key.data(), keyBits);
    if (result == 0)
        result = aes->decryptCbc(chain, m, buffer.data + headerSize, plain.bytes.data());
    if (result != 0)
        return result;
    // The writer pads with zeros; anything else means another key or damaged text.
    for (std::uint64_t i = n; i < m; ++i)
        if (plain.bytes[i] != 0)
            return QVN_ERR_CIPHER_PADDING;

    // n never exceeds m, which lies within the buffer, so the plain text fits; bytes after the
    // announced cipher text are dropped.
    if (n != 0)
        std::memcpy(buffer.data, plain.bytes.data(), n);
    buffer.length = n;
    return 0;
}

} // namespace QuorKitLib
