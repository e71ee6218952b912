#pragma once
#include "model/firmware/ciphers/BaseEncrypt.h"

namespace QuorKitLib {

// Id 5: a 170-byte key table plus a running byte stepped down through a 28-byte table.
// Encrypting and decrypting are the same XOR with the key stream.
class Encrypt05 final : public BaseEncrypt {
public:
    Encrypt05()
        : BaseEncrypt(5, true)
    {
    }
    void reset() override;
    void advance(std::uint64_t count) override;
    int encrypt(ByteZoz& buffer) override;
    int decrypt(ByteZoz& buffer) override { return encrypt(buffer); }

private:
    void step();

    std::uint32_t m_keyIndex = 0;
    std::uint8_t m_running = 0;
    std::uint8_t m_stepIndex = 0;
};

} // namespace QuorKitLib
