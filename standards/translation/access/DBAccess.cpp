/*
 * Copies an image into memory of its own and has the NMEA 0183 and NMEA 2000 readers build their
 * views from that copy.
 */
#include "standards/translation/access/DBAccess.h"

#include <algorithm>
#include <cstring>

namespace StandardsLib {

namespace {

constexpr std::uint64_t kMinimumCopy = 8192;
constexpr std::uint32_t kGatewayDatabase = 0x10001;
// The readers take 32-bit lengths; an image is far smaller than that.
constexpr std::uint64_t kLargestImage = 0xFFFFFFFFu;

} // namespace

DBAccess::DBAccess() = default;
DBAccess::~DBAccess() = default;

void DBAccess::load(const std::uint8_t* bytes, std::uint64_t length)
{
    // Emptied first, because the buffer behind the old views is released below.
    m_n183 = {};
    m_n2k = {};
    if (bytes == nullptr)
        length = 0;
    length = std::min(length, kLargestImage);
    // A null or 100-byte image still gets 8192 bytes, zeroed by make_unique, while the length
    // stays 0 or 100.
    m_capacity = std::max(length, kMinimumCopy);
    m_image = std::make_unique<std::uint8_t[]>(m_capacity);
    if (length > 0)
        std::memcpy(m_image.get(), bytes, length);
    m_length = length;
    const auto n = static_cast<std::uint32_t>(length);
    DBImage_readN183(&m_n183, m_image.get(), n, kGatewayDatabase);
    DBImage_readN2K(&m_n2k, m_image.get(), n, kGatewayDatabase);
}

DBAccessBuilder::DBAccessBuilder(const std::uint8_t* bytes, std::uint64_t length)
{
    m_access.load(bytes, length);
    m_loaded = true;
}

} // namespace StandardsLib
