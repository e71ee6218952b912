/*
 * Holds a log as one block of bytes divided into runs, each with a time stamp. Loading feeds the
 * same input through EBLDocParser twice: the first pass only counts, the second stores into memory
 * reserved at the exact size. The parser calls back into appendRunBytes and endRun, which act
 * according to m_counting. Stamps are kept as one record per stretch of runs and worked out again
 * on reading.
 */
#include "runtime/protocol/ebl/EBLDoc.h"

#include "common/errors/QVNErrorCode.h"
#include "model/firmware/files/FileChunks.h"
#include "runtime/protocol/ebl/EBLDocParser.h"

#include <algorithm>

namespace QuorKitLib {

EBLRun EBLDoc::iterator::operator*() const
{
    // An iterator without a document yields an empty run, and incrementing it does nothing.
    return m_doc ? m_doc->runAt(m_index) : EBLRun();
}

EBLDoc::iterator& EBLDoc::iterator::operator++()
{
    if (m_doc)
        ++m_index;
    return *this;
}

namespace {
// Large enough that reading the file costs few calls, small beside any log worth the name.
constexpr std::size_t kChunkBytes = 1024 * 1024;
}

// feedAll must deliver identical bytes both times, or the reserved sizes will not match what is
// stored. Each pass has its own parser, so no parsing state leaks from the count into the real
// load.
template <typename FeedAll> void EBLDoc::loadInTwoPasses(FeedAll&& feedAll)
{
    m_counting = true;
    m_count = {};
    {
        EBLDocParser parser(*this);
        feedAll(parser);
        parser.finish();
    }
    const LoadCount counted = m_count;
    m_counting = false;
    // Run numbers come from m_count.runs, so it must be back at zero before the second pass.
    m_count = {};
    // Room of exactly the size needed: growing by doubling would hold up to three times it.
    m_bytes.reserve(counted.bytes);
    m_offsets.reserve(counted.runs + 1);
    m_stamps.reserve(counted.records);
    EBLDocParser parser(*this);
    feedAll(parser);
    parser.finish();
}

int EBLDoc::load(const std::string& path)
{
    clear();
    FileChunks file;
    file.open(path, kMaxFileSize);
    try {
        loadInTwoPasses(
            [&file](EBLDocParser& parser) { file.readAll(kChunkBytes, [&parser](const std::uint8_t* data, std::size_t n) { parser.feed(data, n); }); });
    } catch (...) {
        // A failure in either pass leaves an empty document rather than a partly loaded one; the
        // caller still gets the exception.
        clear();
        throw;
    }
    return 0;
}

int EBLDoc::loadBytes(const std::uint8_t* data, std::size_t length)
{
    clear();
    // The size is checked before the pointer, so an oversized length is an error even with null
    // data, while null data of an allowed length gives an empty document.
    if (length >= kMaxFileSize)
        return QVN_ERR_FILE_TOO_BIG;
    if (data == nullptr)
        return 0;
    loadInTwoPasses([&](EBLDocParser& parser) { parser.feed(data, length); });
    return 0;
}

void EBLDoc::clear()
{
    m_bytes = {};
    m_offsets = {};
    m_stamps = {};
    m_counting = false;
    m_count = {};
}

EBLRun EBLDoc::runAt(std::uint64_t index) const
{
    if (index >= runCount())
        return {};
    // A run ends where the next one begins, which is why m_offsets has one entry more than there
    // are runs.
    const std::uint32_t from = m_offsets[index];
    return EBLRun(stampOf(index), m_bytes.data() + from, m_offsets[index + 1] - from);
}

EBLTimeStamp EBLDoc::stampIn(const StampRecord& record, std::uint64_t index)
{
    EBLTimeStamp stamp;
    stamp.time = record.time;
    stamp.valid = record.valid();
    stamp.monotonic = record.monotonic();
    // The sequence rises by one per run from the record's first and stops at 0xFFFF instead of
    // wrapping. A record starting at run 10 with sequence 0 gives run 13 the sequence 3.
    stamp.sequence = static_cast<std::uint16_t>(
        std::min<std::uint64_t>(0xFFFF, record.firstSequence + (index - record.firstRun())));
    return stamp;
}

EBLTimeStamp EBLDoc::stampOf(std::uint64_t index) const
{
    // The last record that starts at or before the run.
    const auto after = std::upper_bound(m_stamps.begin(), m_stamps.end(), index,
        [](std::uint64_t run, const StampRecord& record) { return run < record.firstRun(); });
    // Stepping back is valid because the first stored run always creates a record, at index 0.
    // With records starting at 0, 5 and 9, run 7 finds 9 and steps back to 5.
    return stampIn(*(after - 1), index);
}

void EBLDoc::appendRunBytes(const std::uint8_t* data, std::size_t length)
{
    if (length == 0 || data == nullptr)
        return;
    // Counted in both passes, since endRun needs the length even when no bytes are stored.
    m_count.pending += length;
    if (!m_counting)
        m_bytes.insert(m_bytes.end(), data, data + length);
}

void EBLDoc::endRun(const EBLTimeStamp& stamp)
{
    // A run without bytes is dropped, so it takes no index and its stamp is lost.
    if (m_count.pending == 0)
        return;
    const std::uint64_t index = m_count.runs;
    // A run joins the current stretch only if the stamp that stampIn would work out for it equals
    // the real one, so leaving out its record loses nothing.
    const StampRecord& last = m_count.lastRecord;
    const bool sameStretch = m_count.haveRecord && last.time == stamp.time && last.valid() == stamp.valid
        && last.monotonic() == stamp.monotonic && stampIn(last, index).sequence == stamp.sequence;
    if (!sameStretch) {
        const std::uint32_t flags
            = (stamp.valid ? StampRecord::kValid : 0u) | (stamp.monotonic ? StampRecord::kMonotonic : 0u);
        // Run index and flags share one 32-bit word, so the index must stay clear of the flag
        // bits.
        m_count.lastRecord = { stamp.time, static_cast<std::uint32_t>(index) | flags, stamp.sequence };
        m_count.haveRecord = true;
        ++m_count.records;
        if (!m_counting)
            m_stamps.push_back(m_count.lastRecord);
    }
    m_count.bytes += m_count.pending;
    m_count.pending = 0;
    ++m_count.runs;
    if (m_counting)
        return;
    // The leading 0 is the start of the first run: runs of 3 and 5 bytes give the offsets 0, 3, 8.
    if (m_offsets.empty())
        m_offsets.push_back(0);
    m_offsets.push_back(static_cast<std::uint32_t>(m_bytes.size()));
}

std::size_t EBLDoc::memoryUsed() const
{
    // Counts capacity rather than size, as reserved but unused room takes memory too; the listener
    // list is left out.
    return m_bytes.capacity() + m_offsets.capacity() * sizeof(std::uint32_t)
        + m_stamps.capacity() * sizeof(StampRecord);
}

int EBLDoc::addListener(void* listener)
{
    // Null and already registered listeners are ignored, and the call returns 0 all the same.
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
