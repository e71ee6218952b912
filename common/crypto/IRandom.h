#pragma once
#include <cstddef>
#include <cstdint>

namespace DeviceLib {

// A source of random values.
class IRandom {
public:
    virtual ~IRandom() = default;
    // size - 1 characters of [0-9a-zA-Z] and a NUL at buffer[size - 1]; returns size - 1.
    // For texts such as names: the characters are not fit for keys or initialisation vectors.
    // A size below 1 writes nothing and returns 0.
    virtual int randomText(char* buffer, int size) = 0;
    // One value of the system's cryptographic random source.
    virtual std::uint32_t randomWord() = 0;
    // n bytes of the system's cryptographic random source, for keys and initialisation vectors.
    // 0, or QVN_ERR_RANDOM_UNAVAILABLE (the bytes are then not to be used).
    virtual int randomBytes(std::uint8_t* buffer, std::size_t n) = 0;
};

} // namespace DeviceLib
