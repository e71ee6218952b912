#pragma once
#include "runtime/protocol/ebl/EBLElement.h"
#include "runtime/protocol/ebl/EBLRun.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace QuorKitLib {

// A recorded .ebl log in memory: its runs of traffic in file order, each with its time stamp.
// Loaded on one thread; read from another only after the load has returned.
//
// The runs are kept compactly, whatever the file's content: their bytes one after the other in
// one buffer, a 4-byte offset per run, and one 14-byte time record per stretch of runs under the
// same time. The file is read twice in chunks, never held whole: the first pass counts what the
// document will hold, the second fills room of exactly that size. The densest files (a time
// element and one byte per run, 14 bytes) so take at most 1.36 bytes per byte of file, and
// files of kMaxFileSize bytes or more are refused.
class EBLDoc {
public:
    class iterator {
    public:
        // What operator-> hands out: the run lives as long as the expression.
        class Arrow {
        public:
            explicit Arrow(const EBLRun& run)
                : m_run(run)
            {
            }
            const EBLRun* operator->() const { return &m_run; }

        private:
            EBLRun m_run;
        };

        iterator(std::uint64_t index, const EBLDoc* doc)
            : m_index(index)
            , m_doc(doc)
        {
        }
        virtual ~iterator() = default;
        iterator(const iterator&) = default;
        iterator& operator=(const iterator&) = default;

        bool operator==(const iterator& other) const { return m_index == other.m_index && m_doc == other.m_doc; }
        bool operator!=(const iterator& other) const { return !(*this == other); }
        // The run at the index; the null run without a document or past the end.
        EBLRun operator*() const;
        Arrow operator->() const { return Arrow(**this); }
        iterator& operator++();

        std::uint64_t index() const { return m_index; }

    private:
        std::uint64_t m_index;
        const EBLDoc* m_doc;
    };

    // Offsets are 32 bits wide: the limit must stay below 4 GiB.
    static constexpr std::uint64_t kMaxFileSize = 500000000;
    static_assert(kMaxFileSize < (1ull << 32));

    EBLDoc() = default;
    virtual ~EBLDoc() = default;
    EBLDoc(const EBLDoc&) = delete;
    EBLDoc& operator=(const EBLDoc&) = delete;

    // Clears the document and reads the log. 0; file errors throw CommonLib::QuorErr (see
    // FileChunks; QVN_ERR_FILE_TOO_BIG at kMaxFileSize bytes or more) and leave the document
    // empty. The content never makes it fail.
    int load(const std::string& path);
    // Parses bytes already in memory, as load does after reading the file.
    // QVN_ERR_FILE_TOO_BIG, leaving the document empty, for kMaxFileSize bytes or more.
    int loadBytes(const std::uint8_t* data, std::size_t length);
    void clear();
    std::uint32_t size() const { return static_cast<std::uint32_t>(runCount()); }

    iterator begin() const { return iterator(0, this); }
    iterator end() const { return iterator(runCount(), this); }
    // An iterator without a document when the document is empty.
    iterator iteratorAt(std::uint64_t index) const { return iterator(index, runCount() == 0 ? nullptr : this); }
    // The null run past the end.
    EBLRun runAt(std::uint64_t index) const;

    // For the parser, run by run in file order: the run's bytes in as many chunks as they come,
    // then endRun with its time stamp (a run without bytes adds nothing).
    void appendRunBytes(const std::uint8_t* data, std::size_t length);
    void endRun(const EBLTimeStamp& stamp);

    // Bytes held for the runs, spare capacity included.
    std::size_t memoryUsed() const;

    virtual int addListener(void* listener);
    virtual int removeListener(void* listener);

private:
    // The time of the runs from their first on, up to the next record's; their sequence numbers
    // count on from firstSequence. Packed to 14 bytes: the time stamp's two flags ride in the
    // top bits of the first run's index (a run takes at least a byte of a file below 2^30).
#pragma pack(push, 2)
    struct StampRecord {
        static constexpr std::uint32_t kValid = 1u << 31;
        static constexpr std::uint32_t kMonotonic = 1u << 30;
        static constexpr std::uint32_t kRunMask = kMonotonic - 1;

        std::uint64_t time;
        std::uint32_t firstRunAndFlags;
        std::uint16_t firstSequence;

        std::uint32_t firstRun() const { return firstRunAndFlags & kRunMask; }
        bool valid() const { return (firstRunAndFlags & kValid) != 0; }
        bool monotonic() const { return (firstRunAndFlags & kMonotonic) != 0; }
    };
#pragma pack(pop)
    static_assert(sizeof(StampRecord) == 14);
    static_assert(kMaxFileSize <= StampRecord::kRunMask);

    // What a pass over the file has seen so far; the counting pass keeps nothing else.
    struct LoadCount {
        std::uint64_t bytes = 0;
        std::uint64_t runs = 0;
        std::uint64_t records = 0;
        // Bytes of the run not ended yet.
        std::uint64_t pending = 0;
        bool haveRecord = false;
        StampRecord lastRecord {};
    };

    // Runs the parser over the log twice: feedAll(parser) hands it the whole log each time.
    template <typename FeedAll> void loadInTwoPasses(FeedAll&& feedAll);

    std::uint64_t runCount() const { return m_offsets.empty() ? 0 : m_offsets.size() - 1; }
    EBLTimeStamp stampOf(std::uint64_t index) const;
    static EBLTimeStamp stampIn(const StampRecord& record, std::uint64_t index);

    std::vector<std::uint8_t> m_bytes;
    // Where each run starts in m_bytes, then where the last one ends.
    std::vector<std::uint32_t> m_offsets;
    std::vector<StampRecord> m_stamps;
    bool m_counting = false;
    LoadCount m_count;
    std::list<void*> m_listeners;
};

} // namespace QuorKitLib
