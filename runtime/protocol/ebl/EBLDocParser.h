#pragma once
#include "runtime/protocol/ebl/EBLTimeStamp.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QuorKitLib {

class EBLDoc;

// Turns the bytes of an .ebl log into the document's elements: each run of traffic between two
// elements of the log becomes one element carrying the last time accepted before it. Any byte
// sequence gives a document.
class EBLDocParser {
public:
    EBLDocParser(const std::uint8_t* data, std::size_t length, EBLDoc& doc);
    virtual ~EBLDocParser() = default;

    // Always 0.
    int parse();

private:
    void emitRun();
    void onElementEnded(const std::vector<std::uint8_t>& element);

    const std::uint8_t* m_data;
    std::size_t m_length;
    EBLDoc& m_doc;
    EBLTimeStamp m_stamp;
    std::size_t m_position = 0;
    // A run of traffic is kept whole, however long.
    std::vector<std::uint8_t> m_run;
};

} // namespace QuorKitLib
