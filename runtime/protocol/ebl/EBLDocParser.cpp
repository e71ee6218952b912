#include "runtime/protocol/ebl/EBLDocParser.h"

#include "runtime/protocol/ebl/BDT_Deserialise.h"
#include "runtime/protocol/ebl/EBLDoc.h"
#include "runtime/protocol/ebl/EblFormat.h"

#include <cstring>

namespace QuorKitLib {

namespace {
constexpr std::size_t kRunReserve = 40000;
}

EBLDocParser::EBLDocParser(const std::uint8_t* data, std::size_t length, EBLDoc& doc)
    : m_data(data)
    , m_length(data ? length : 0)
    , m_doc(doc)
{
}

void EBLDocParser::emitRun()
{
    if (m_run.empty())
        return;
    m_stamp.bump();
    m_doc.appendRun(m_stamp, m_run.data(), m_run.size());
    m_run.clear();
}

void EBLDocParser::onElementEnded(const std::vector<std::uint8_t>& element)
{
    if (element.size() < 9 || element[0] != QCCompLib::EBL_ELEMENT_TIME)
        return;
    std::uint64_t time = 0;
    for (int i = 8; i >= 1; --i)
        time = time << 8 | element[i];
    m_stamp.setTime(time, true);
}

int EBLDocParser::parse()
{
    m_stamp.reset();
    m_run.clear();
    m_run.reserve(kRunReserve);
    m_doc.reserve(m_length);
    EBL_Deserialise reader;
    m_position = 0;
    while (m_position < m_length) {
        // Between elements with no escape pending every byte up to the next escape is traffic:
        // take the stretch in one copy instead of byte by byte.
        if (!reader.escapePending() && !reader.inElement()) {
            const std::uint8_t* from = m_data + m_position;
            const std::size_t left = m_length - m_position;
            const void* escape = std::memchr(from, QCCompLib::kEblEscape, left);
            const std::size_t stretch = escape ? static_cast<const std::uint8_t*>(escape) - from : left;
            m_run.insert(m_run.end(), from, from + stretch);
            m_position += stretch;
            if (m_position >= m_length)
                break;
        }
        const std::uint8_t byte = m_data[m_position++];
        switch (reader.feed(byte)) {
        case BDT_Deserialise::DataByte:
        case BDT_Deserialise::EscapedEscape:
            m_run.push_back(byte);
            break;
        case BDT_Deserialise::ElementStarted:
            emitRun();
            break;
        case BDT_Deserialise::ElementEnded:
            onElementEnded(reader.elementBuffer());
            break;
        default:
            break;
        }
    }
    emitRun();
    m_run.clear();
    m_run.shrink_to_fit();
    m_doc.finishLoad();
    return 0;
}

} // namespace QuorKitLib
