#pragma once
#include <cstddef>
#include <cstdint>

struct ByteZoz;

namespace QCCompLib {

// A traffic log that the ports write their link bytes to.
class IEBL {
public:
    virtual ~IEBL() = default;
    virtual void writeByte(std::uint8_t byte) = 0;
    virtual void writeBytes(const std::uint8_t* data, std::size_t length) = 0;
    virtual void writeBuffer(const ByteZoz* buffer) = 0;
    // The bytes of one block, bracketed by block elements.
    virtual void writeBlock(const std::uint8_t* data, std::size_t length) = 0;
};

} // namespace QCCompLib
