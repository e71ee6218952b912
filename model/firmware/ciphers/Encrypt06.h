#pragma once
#include "model/firmware/ciphers/BaseEncrypt.h"

namespace QuorKitLib {

// Id 6: one 55-byte table read at a steady index and at a position that strides through it
// with a shrinking stride. Encrypting and decrypting are the same XOR with the key stream.
class Encrypt06 final : public BaseEncrypt {
public:
    Encrypt06();
    void reset() override;
    void advance(std::uint64_t count) override;
    int encrypt(ByteZoz& buffer) override;
    int decrypt(ByteZoz& buffer) override { return encrypt(buffer); }

private:
    void step();

    std::int32_t m_keyIndex = 0;
    std::int32_t m_stride = 0;
    std::int32_t m_position = 0;
    std::uint8_t m_running = 0;
};

} // namespace QuorKitLib
