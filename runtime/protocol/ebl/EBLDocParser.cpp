/*
 * Splits a log into traffic and elements: traffic bytes go straight to the document, an element's
 * start ends the run before it, and a time element's end sets the time for the runs after it. The
 * stamp, the reader and the started flag carry over between feed calls, so finish must follow the
 * last chunk for the final run to be ended.
 */
#include "runtime/protocol/ebl/EBLDocParser.h"

#include "runtime/protocol/ebl/EBLDoc.h"
#include "runtime/protocol/ebl/EblFormat.h"

#include <cstring>

namespace QuorKitLib {

EBLDocParser::EBLDocParser(EBLDoc& doc)
    : m_doc(doc)
{
    m_stamp.reset();
}

void EBLDocParser::endRun()
{
    // Elements back to back end no run, so they use up no sequence number.
    if (!m_runStarted)
        return;
    // Counted before it is stored, so the first run under a new time has sequence 1.
    m_stamp.bump();
    m_doc.endRun(m_stamp);
    m_runStarted = false;
}

void EBLDocParser::onElementEnded(const std::vector<std::uint8_t>& element)
{
    if (element.size() < 9 || element[0] != QCCompLib::EBL_ELEMENT_TIME)
        return;
    std::uint64_t time = 0;
    // Lowest byte first: 10 27 followed by six zero bytes gives 0x2710 = 10000, one millisecond.
    for (int i = 8; i >= 1; --i)
        time = time << 8 | element[i];
    // A refused earlier time leaves the stamp as it was, and later runs count on under the old
    // time.
    m_stamp.setTime(time, true);
}

void EBLDocParser::feed(const std::uint8_t* data, std::size_t length)
{
    if (data == nullptr)
        return;
    std::size_t position = 0;
    while (position < length) {
        // Between elements with no escape pending every byte up to the next escape is traffic:
        // take the stretch in one copy instead of byte by byte.
        if (!m_reader.escapePending() && !m_reader.inElement()) {
            const std::uint8_t* from = data + position;
            const void* escape = std::memchr(from, QCCompLib::kEblEscape, length - position);
            const std::size_t stretch
                = escape ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(escape) - from) : length - position;
            if (stretch > 0) {
                m_doc.appendRunBytes(from, stretch);
                m_runStarted = true;
            }
            position += stretch;
            if (position >= length)
                break;
        }
        const std::uint8_t byte = data[position++];
        switch (m_reader.feed(byte)) {
        case BDT_Deserialise::DataByte:
        case BDT_Deserialise::EscapedEscape:
            m_doc.appendRunBytes(&byte, 1);
            m_runStarted = true;
            break;
        case BDT_Deserialise::ElementStarted:
            endRun();
            break;
        case BDT_Deserialise::ElementEnded:
            onElementEnded(m_reader.elementBuffer());
            break;
        default:
            break;
        }
    }
}

void EBLDocParser::finish()
{
    endRun();
}

} // namespace QuorKitLib
