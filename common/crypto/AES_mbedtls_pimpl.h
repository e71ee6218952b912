#pragma once
#include <array>

#include <mbedtls/aes.h>

#include "common/crypto/IAES.h"

namespace DeviceLib {

// AES-CBC through mbedTLS. The key bytes and the key schedule are wiped when a key is replaced,
// after every call and when the object goes, so no key material outlives its use in memory
// that is freed.
class AES_mbedtls_pimpl final : public IAES {
public:
    AES_mbedtls_pimpl();
    ~AES_mbedtls_pimpl() override;
    AES_mbedtls_pimpl(const AES_mbedtls_pimpl&) = delete;
    AES_mbedtls_pimpl& operator=(const AES_mbedtls_pimpl&) = delete;

    int setKey(const std::uint8_t* key, int bits) override;
    int encryptCbc(std::uint8_t* iv, std::size_t length, const std::uint8_t* input, std::uint8_t* output) override;
    int decryptCbc(std::uint8_t* iv, std::size_t length, const std::uint8_t* input, std::uint8_t* output) override;

private:
    int crypt(int mode, std::uint8_t* iv, std::size_t length, const std::uint8_t* input, std::uint8_t* output);
    void wipeKey();

    mbedtls_aes_context m_context;
    int m_keyBits = 0; // 0: no key kept
    std::array<std::uint8_t, 32> m_key {};
};

} // namespace DeviceLib
