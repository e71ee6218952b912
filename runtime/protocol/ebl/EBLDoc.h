#pragma once
#include "app/firmware/files/MemFile.h"
#include "runtime/protocol/ebl/EBLElement.h"

#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace QuorKitLib {

// A recorded .ebl log in memory: its runs of traffic in file order, each with its time stamp.
// Loaded on one thread; read from another only after the load has returned.
class EBLDoc {
public:
    class iterator {
    public:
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
        // The element at the index; the null element without a document or past the end.
        EBLElement& operator*() const;
        EBLElement* operator->() const { return &**this; }
        iterator& operator++();

        std::uint64_t index() const { return m_index; }

    private:
        std::uint64_t m_index;
        const EBLDoc* m_doc;
    };

    static constexpr std::uint64_t kMaxFileSize = 500000000;

    EBLDoc() = default;
    virtual ~EBLDoc();
    EBLDoc(const EBLDoc&) = delete;
    EBLDoc& operator=(const EBLDoc&) = delete;

    // Clears the document and reads the log. 0; file errors throw CommonLib::QuorErr (see
    // MemFile::read) and leave the document empty. The content never makes it fail.
    int load(const std::string& path);
    // Parses bytes already in memory, as load does after reading the file.
    int loadBytes(const std::uint8_t* data, std::size_t length);
    void clear();
    std::uint32_t size() const { return static_cast<std::uint32_t>(m_elements.size()); }

    iterator begin() const { return iterator(0, this); }
    iterator end() const { return iterator(m_view.size(), this); }
    // An iterator without a document when the view is empty.
    iterator iteratorAt(std::uint64_t index) const { return iterator(index, m_view.empty() ? nullptr : this); }

    // Takes ownership.
    void addElement(EBLElement* element);
    // Rebuilds the view from the elements.
    void finishLoad();

    virtual int addListener(void* listener);
    virtual int removeListener(void* listener);

    const MemFile& file() const { return m_file; }

private:
    std::list<EBLElement*> m_elements;
    std::vector<EBLElement*> m_view;
    MemFile m_file;
    std::list<void*> m_listeners;
};

} // namespace QuorKitLib
