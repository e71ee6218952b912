#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

namespace DeviceLib {

// AES in CBC mode.
class IAES {
public:
    virtual ~IAES() = default;
    // Keeps a copy of the first bits / 8 key bytes for the following calls; bits is 128, 192 or
    // 256. Any other size, or no key bytes, gives QVN_ERR_AES_REFUSED and leaves no key kept.
    virtual int setKey(const std::uint8_t* key, int bits) = 0;
    // length bytes (a multiple of 16; input and output may be one buffer) through AES-CBC with
    // the kept key. The 16-byte iv is updated in place to the last ciphertext block, so a
    // following call continues the chain. 0 (also for length 0); QVN_ERR_AES_REFUSED when no key
    // is kept or the cipher refuses the data; QVN_ERR_AES_LENGTH for a length that is not a
    // multiple of 16 or any other cipher error. Nothing is written on a failure.
    virtual int encryptCbc(std::uint8_t* iv, std::size_t length, const std::uint8_t* input, std::uint8_t* output) = 0;
    virtual int decryptCbc(std::uint8_t* iv, std::size_t length, const std::uint8_t* input, std::uint8_t* output) = 0;
};

// An AES-CBC cipher without a key.
std::unique_ptr<IAES> createAES();

} // namespace DeviceLib
