#pragma once
#include <memory>

#include "common/crypto/IRandom.h"

namespace DeviceLib {

class Random_pimpl;

// The random source of the foundation library; forwards to its implementation.
class Random final : public IRandom {
public:
    Random();
    ~Random() override;
    Random(const Random&) = delete;
    Random& operator=(const Random&) = delete;

    int randomText(char* buffer, int size) override;
    std::uint32_t randomWord() override;
    int randomBytes(std::uint8_t* buffer, std::size_t n) override;

private:
    std::unique_ptr<Random_pimpl> m_pimpl;
};

} // namespace DeviceLib
