/*
 * Draws words and bytes from the system's random source, and makes text from a Mersenne Twister
 * seeded with one such word. When the source fails, randomWord() throws, and so does randomText()
 * through it, while randomBytes() returns a code.
 */
#include "common/crypto/Random_pimpl.h"

#include <random>

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "platform/random/SystemRandom.h"

namespace DeviceLib {

namespace {

constexpr char kAlphabet[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::uint64_t kAlphabetSize = 62;
constexpr std::uint32_t kBias = 4; // 2^32 mod 62: the low products that would favour some characters

} // namespace

int Random_pimpl::randomText(char* buffer, int size)
{
    if (buffer == nullptr || size < 1)
        return 0;
    std::mt19937 twister(randomWord());
    for (int i = 0; i < size; ++i) {
        // The product's high half scales a draw to 0..61: 0x80000001 * 62 gives index 31, the
        // character v. Draws whose low half is 0 to 3 are repeated, which leaves every index
        // equally likely.
        std::uint64_t product = 0;
        do {
            product = static_cast<std::uint64_t>(twister()) * kAlphabetSize;
        } while (static_cast<std::uint32_t>(product) < kBias);
        buffer[i] = kAlphabet[product >> 32];
    }
    // The loop fills every place, so the last character drawn gives way to the NUL; size 1 yields
    // an empty text.
    buffer[size - 1] = '\0';
    return size - 1;
}

std::uint32_t Random_pimpl::randomWord()
{
    std::uint32_t word = 0;
    const int error = PlatformLib::systemRandomBytes(&word, sizeof word);
    if (error != 0)
        throw CommonLib::QuorErr(
            QVN_ERR_RANDOM_UNAVAILABLE, "no random value from the system", "Random::randomWord", error);
    return word;
}

int Random_pimpl::randomBytes(std::uint8_t* buffer, std::size_t n)
{
    // Tested before the pointer, so asking for no bytes succeeds even with a null buffer.
    if (n == 0)
        return QVN_SUCCESS;
    if (buffer == nullptr || PlatformLib::systemRandomBytes(buffer, n) != 0)
        return QVN_ERR_RANDOM_UNAVAILABLE;
    return QVN_SUCCESS;
}

} // namespace DeviceLib
