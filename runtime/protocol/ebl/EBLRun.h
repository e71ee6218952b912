#pragma once
#include "runtime/protocol/ebl/EBLTimeStamp.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace CommonLib {
class IGrid;
}

namespace QuorKitLib {

class EBLElement;

// One run of recorded traffic as a document holds it: its time stamp and its bytes in the
// document's buffer. A view: valid while the document is neither cleared nor loaded again.
class EBLRun {
public:
    EBLRun() = default;
    EBLRun(const EBLTimeStamp& stamp, const std::uint8_t* data, std::size_t length)
        : m_stamp(stamp)
        , m_data(data)
        , m_length(length)
    {
    }

    std::uint64_t timestamp() const { return m_stamp.time; }
    const EBLTimeStamp& timeStamp() const { return m_stamp; }
    const std::uint8_t* data() const { return m_data; }
    std::size_t length() const { return m_length; }
    // The payload byte at the index; 0 beyond the payload.
    std::uint8_t byteAt(std::size_t index) const { return index < m_length ? m_data[index] : 0; }
    // Whether the run stands for no element (an empty document, an index past the end).
    bool isNull() const { return m_data == nullptr; }

    // The run as a message object of its own, with a copy of the bytes.
    std::unique_ptr<EBLElement> toElement() const;
    // The run's tables; the grid copies what it shows.
    std::shared_ptr<CommonLib::IGrid> makeGrid() const;

private:
    EBLTimeStamp m_stamp;
    const std::uint8_t* m_data = nullptr;
    std::size_t m_length = 0;
};

} // namespace QuorKitLib
