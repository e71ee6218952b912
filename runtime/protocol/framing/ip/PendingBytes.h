#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace CommonLib {

// Carries the bytes of an incomplete frame from one received chunk to the next, so that a
// reader sees frames, not TCP segments. The parse function gets the carried bytes followed by
// the new chunk and answers how many of them it used up; the rest waits for the next chunk.
// While nothing is carried (whole frames per chunk) the chunk is parsed where it lies.
class PendingBytes {
public:
    template <typename Parse> void feed(const std::uint8_t* data, std::size_t length, Parse&& parse)
    {
        if (m_bytes.empty()) {
            const std::size_t used = parse(data, length);
            m_bytes.assign(data + used, data + length);
            return;
        }
        m_bytes.insert(m_bytes.end(), data, data + length);
        const std::size_t used = parse(m_bytes.data(), m_bytes.size());
        m_bytes.erase(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(used));
    }

    std::size_t size() const { return m_bytes.size(); }

private:
    std::vector<std::uint8_t> m_bytes;
};

} // namespace CommonLib
