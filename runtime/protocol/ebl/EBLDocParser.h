#pragma once
#include "runtime/protocol/ebl/BDT_Deserialise.h"
#include "runtime/protocol/ebl/EBLTimeStamp.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QuorKitLib {

class EBLDoc;

// Turns the bytes of an .ebl log into the document's runs: each run of traffic between two
// elements of the log becomes one run carrying the last time accepted before it. The log comes
// in chunks, cut anywhere; any byte sequence gives a document. A run's bytes go straight into
// the document as they come, so the parser holds no more than an element.
class EBLDocParser {
public:
    explicit EBLDocParser(EBLDoc& doc);
    virtual ~EBLDocParser() = default;

    // The next chunk of the log.
    void feed(const std::uint8_t* data, std::size_t length);
    // The end of the log: ends the last run.
    void finish();

private:
    void endRun();
    void onElementEnded(const std::vector<std::uint8_t>& element);

    EBLDoc& m_doc;
    EBLTimeStamp m_stamp;
    EBL_Deserialise m_reader;
    // Whether the run being read has any bytes yet.
    bool m_runStarted = false;
};

} // namespace QuorKitLib
