#pragma once
#include "common/crypto/IRandom.h"

namespace DeviceLib {

class Random_pimpl final : public IRandom {
public:
    int randomText(char* buffer, int size) override;
    // Throws QuorErr QVN_ERR_RANDOM_UNAVAILABLE when the system's source fails.
    std::uint32_t randomWord() override;
    int randomBytes(std::uint8_t* buffer, std::size_t n) override;
};

} // namespace DeviceLib
