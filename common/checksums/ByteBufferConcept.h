#pragma once
#include <concepts>
#include <cstdint>

namespace CommonLib {

// A buffer that exposes its bytes in use as data() and length(): the message buffers of the
// model library qualify. The checksums take such buffers by this shape so the foundation
// library needs none of the libraries above it.
template <class Buffer>
concept ByteBufferLike = requires(const Buffer& buffer)
{
    {
        buffer.data()
        } -> std::convertible_to<const std::uint8_t*>;
    {
        buffer.length()
        } -> std::convertible_to<std::uint64_t>;
};

} // namespace CommonLib
