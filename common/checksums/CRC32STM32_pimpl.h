#pragma once
#include "common/checksums/ICrc32.h"

namespace DeviceLib {

// The STM32 CRC unit in software: polynomial 0x04C11DB7, not reflected, register starting at
// 0xFFFFFFFF, no final XOR, one 32-bit word per step. Devices check the same value in
// hardware, so it must stay bit-exact.
class CRC32STM32_pimpl : public ICrc32 {
public:
    std::uint32_t value() const override { return register_; }
    void reset() override { register_ = 0xFFFFFFFFu; }
    void update(const std::uint32_t words[], std::size_t count) override;
    void update(std::uint32_t word) override;

private:
    std::uint32_t register_ = 0xFFFFFFFFu;
};

} // namespace DeviceLib
