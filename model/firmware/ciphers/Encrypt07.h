#pragma once
#include "model/firmware/ciphers/BaseEncrypt.h"
#include "model/firmware/ciphers/FirmwareKey.h"

#include <memory>

namespace DeviceLib {
class IRandom;
}

namespace QuorKitLib {

// Id 7: AES-256-CBC. The cipher text carries, in front, the plain length as a 32-bit
// little-endian count and the 16-byte initialisation vector; the plain text is padded with
// zeros to whole 16-byte blocks.
//
// The buffer is rewritten in place: encrypting needs capacity for the longer result
// (QVN_ERR_BUFFER_DID_NOT_FIT otherwise, the buffer unchanged), decrypting always fits.
class Encrypt07 final : public BaseEncrypt {
public:
    static constexpr std::uint64_t headerSize = 20;

    explicit Encrypt07(const AesKey256& key = defaultFirmwareKey);
    // The source of initialisation vectors; the system's cryptographic source by default.
    Encrypt07(const AesKey256& key, std::shared_ptr<DeviceLib::IRandom> random);
    ~Encrypt07() override;

    void reset() override { }
    void advance(std::uint64_t) override { }
    // 0; QVN_ERR_RANDOM_UNAVAILABLE when no vector could be drawn, an AES code, or
    // QVN_ERR_BUFFER_DID_NOT_FIT. The buffer is unchanged on a failure.
    int encrypt(ByteZoz& buffer) override;
    // 0; QVN_ERR_CIPHER_TEXT_SHORT when the buffer is shorter than the header or than the
    // cipher text its count announces, QVN_ERR_CIPHER_PADDING when the pad bytes do not come
    // back as zeros, or an AES code. The buffer is unchanged on a failure.
    int decrypt(ByteZoz& buffer) override;

    // The cipher text length for n plain bytes.
    static std::uint64_t cipherLength(std::uint64_t n) { return headerSize + ((n + 15) & ~std::uint64_t(15)); }

private:
    AesKey256 m_key;
    std::shared_ptr<DeviceLib::IRandom> m_random;
};

} // namespace QuorKitLib
