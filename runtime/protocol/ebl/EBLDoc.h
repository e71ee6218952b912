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
// one buffer, a 4-byte offset per run, and one time record per stretch of runs under the same
// time. Memory stays within about three times the file's size (the file itself is let go once
// read), and files of kMaxFileSize bytes or more are refused.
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
    // MemFile::read; QVN_ERR_FILE_TOO_BIG at kMaxFileSize bytes or more) and leave the
    // document empty. The content never makes it fail.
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

    // For the parser: room for a file of that many bytes, then the runs in file order (an
    // empty run adds nothing), then finishLoad.
    void reserve(std::size_t fileBytes);
    void appendRun(const EBLTimeStamp& stamp, const std::uint8_t* data, std::size_t length);
    void finishLoad();

    // Bytes held for the runs, spare capacity included.
    std::size_t memoryUsed() const;

    virtual int addListener(void* listener);
    virtual int removeListener(void* listener);

private:
    // The time of the runs from firstRun on, up to the next record's; their sequence numbers
    // count on from firstSequence.
    struct StampRecord {
        std::uint64_t time;
        std::uint32_t firstRun;
        std::uint16_t firstSequence;
        bool valid;
        bool monotonic;
    };

    std::uint64_t runCount() const { return m_offsets.empty() ? 0 : m_offsets.size() - 1; }
    EBLTimeStamp stampOf(std::uint64_t index) const;

    std::vector<std::uint8_t> m_bytes;
    // Where each run starts in m_bytes, then where the last one ends.
    std::vector<std::uint32_t> m_offsets;
    std::vector<StampRecord> m_stamps;
    std::list<void*> m_listeners;
};

} // namespace QuorKitLib
