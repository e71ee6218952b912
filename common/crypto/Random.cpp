/*
 * Forwards each call to the owned Random_pimpl, whose results and exceptions pass through
 * unchanged.
 */
#include "common/crypto/Random.h"

#include "common/crypto/Random_pimpl.h"

namespace DeviceLib {

Random::Random()
    : m_pimpl(std::make_unique<Random_pimpl>())
{
}

// Defined here, where Random_pimpl is complete, as deleting through unique_ptr requires.
Random::~Random() = default;

int Random::randomText(char* buffer, int size)
{
    return m_pimpl->randomText(buffer, size);
}

std::uint32_t Random::randomWord()
{
    return m_pimpl->randomWord();
}

int Random::randomBytes(std::uint8_t* buffer, std::size_t n)
{
    return m_pimpl->randomBytes(buffer, n);
}

} // namespace DeviceLib
