#pragma once
#include "model/firmware/ciphers/BaseEncrypt.h"

namespace QuorKitLib {

// Pass-through: the cipher of id 0 and of every id without a cipher of its own.
class Encrypt00 final : public BaseEncrypt {
public:
    explicit Encrypt00(bool applyToAll)
        : BaseEncrypt(0, applyToAll)
    {
    }
    void reset() override { }
    void advance(std::uint64_t) override { }
    int encrypt(ByteZoz&) override { return 0; }
    int decrypt(ByteZoz&) override { return 0; }
};

} // namespace QuorKitLib
