#include "runtime/protocol/ebl/EBLDoc.h"

#include "common/errors/QVNErrorCode.h"
#include "model/firmware/files/MemFile.h"
#include "runtime/protocol/ebl/EBLDocParser.h"

#include <algorithm>

namespace QuorKitLib {

EBLRun EBLDoc::iterator::operator*() const
{
    return m_doc ? m_doc->runAt(m_index) : EBLRun();
}

EBLDoc::iterator& EBLDoc::iterator::operator++()
{
    if (m_doc)
        ++m_index;
    return *this;
}

int EBLDoc::load(const std::string& path)
{
    clear();
    MemFile file;
    file.read(path, kMaxFileSize);
    return loadBytes(file.data(), file.size());
}

int EBLDoc::loadBytes(const std::uint8_t* data, std::size_t length)
{
    clear();
    if (length >= kMaxFileSize)
        return QVN_ERR_FILE_TOO_BIG;
    EBLDocParser parser(data, length, *this);
    return parser.parse();
}

void EBLDoc::clear()
{
    m_bytes = {};
    m_offsets = {};
    m_stamps = {};
}

EBLRun EBLDoc::runAt(std::uint64_t index) const
{
    if (index >= runCount())
        return {};
    const std::uint32_t from = m_offsets[index];
    return EBLRun(stampOf(index), m_bytes.data() + from, m_offsets[index + 1] - from);
}

EBLTimeStamp EBLDoc::stampOf(std::uint64_t index) const
{
    // The last record that starts at or before the run.
    const auto after = std::upper_bound(m_stamps.begin(), m_stamps.end(), index,
        [](std::uint64_t run, const StampRecord& record) { return run < record.firstRun; });
    const StampRecord& record = *(after - 1);
    EBLTimeStamp stamp;
    stamp.time = record.time;
    stamp.valid = record.valid;
    stamp.monotonic = record.monotonic;
    stamp.sequence
        = static_cast<std::uint16_t>(std::min<std::uint64_t>(0xFFFF, record.firstSequence + (index - record.firstRun)));
    return stamp;
}

void EBLDoc::reserve(std::size_t fileBytes)
{
    // The runs' bytes are never more than the file's.
    m_bytes.reserve(fileBytes);
}

void EBLDoc::appendRun(const EBLTimeStamp& stamp, const std::uint8_t* data, std::size_t length)
{
    if (length == 0 || data == nullptr)
        return;
    const std::uint64_t index = runCount();
    const bool sameStretch = !m_stamps.empty() && m_stamps.back().time == stamp.time
        && m_stamps.back().valid == stamp.valid && m_stamps.back().monotonic == stamp.monotonic
        && stampOf(index).sequence == stamp.sequence;
    if (!sameStretch)
        m_stamps.push_back(
            { stamp.time, static_cast<std::uint32_t>(index), stamp.sequence, stamp.valid, stamp.monotonic });
    if (m_offsets.empty())
        m_offsets.push_back(0);
    m_bytes.insert(m_bytes.end(), data, data + length);
    m_offsets.push_back(static_cast<std::uint32_t>(m_bytes.size()));
}

void EBLDoc::finishLoad()
{
    // Spare room is given back only where it is worth a copy.
    if (m_bytes.capacity() > 2 * m_bytes.size() + 4096)
        m_bytes.shrink_to_fit();
    m_offsets.shrink_to_fit();
    m_stamps.shrink_to_fit();
}

std::size_t EBLDoc::memoryUsed() const
{
    return m_bytes.capacity() + m_offsets.capacity() * sizeof(std::uint32_t)
        + m_stamps.capacity() * sizeof(StampRecord);
}

int EBLDoc::addListener(void* listener)
{
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
    return 0;
}

int EBLDoc::removeListener(void* listener)
{
    m_listeners.remove(listener);
    return 0;
}

} // namespace QuorKitLib
