#pragma once
#include "model/firmware/ciphers/BaseEncrypt.h"

namespace QuorKitLib {

// Id 4: a 565-byte key table mixed with two 32-bit accumulators driven by a word table.
// Encrypting and decrypting are the same XOR with the key stream.
class Encrypt04 final : public BaseEncrypt {
public:
    Encrypt04()
        : BaseEncrypt(4, true)
    {
    }
    void reset() override;
    void advance(std::uint64_t count) override;
    int encrypt(ByteZoz& buffer) override;
    int decrypt(ByteZoz& buffer) override { return encrypt(buffer); }

private:
    void step();

    std::uint32_t m_keyIndex = 0;
    std::uint32_t m_a = 0;
    std::uint32_t m_b = 0;
    std::uint8_t m_wordIndex1 = 0;
    std::uint8_t m_wordIndex2 = 0;
};

} // namespace QuorKitLib
