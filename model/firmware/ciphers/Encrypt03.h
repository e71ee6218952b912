#pragma once
#include "model/firmware/ciphers/BaseEncrypt.h"

namespace QuorKitLib {

// Id 3: a 13-byte key mixed with two running bytes. Leaves a message's first two bytes (BST
// id and length) plain. Without applyToAll it acts only on bootloader commands going out
// (first byte 0xA8) and bootloader replies coming in (0xA7).
class Encrypt03 final : public BaseEncrypt {
public:
    explicit Encrypt03(bool applyToAll)
        : BaseEncrypt(3, applyToAll)
    {
    }
    void reset() override;
    void advance(std::uint64_t count) override;
    int encrypt(ByteZoz& buffer) override;
    int decrypt(ByteZoz& buffer) override;

private:
    void apply(ByteZoz& buffer, std::uint8_t messageId);
    void step();

    std::uint8_t m_counter = 0;
    std::uint8_t m_a = 0;
    std::uint8_t m_b = 0;
};

} // namespace QuorKitLib
