/*
 * Sorts a byte stream into plain data and escape-framed elements, one byte per call of feed. State
 * is carried between calls, so a stream may be split anywhere. With the .ebl codes, 1B 01 41 1B 0A
 * gives EscapePending, ElementStarted, ElementByte, EscapePending, ElementEnded and leaves 41 in
 * the buffer.
 */
#include "runtime/protocol/ebl/BDT_Deserialise.h"

#include "runtime/protocol/ebl/EblFormat.h"

BDT_Deserialise::BDT_Deserialise(std::size_t capacity, std::uint8_t escape, std::uint8_t start, std::uint8_t end)
    : m_capacity(capacity)
    , m_escape(escape)
    , m_start(start)
    , m_end(end)
{
    m_element.reserve(capacity);
}

void BDT_Deserialise::appendToElement(std::uint8_t byte)
{
    // On overflow the element is dropped, yet feed still reports this byte as ElementByte; later
    // plain bytes come back as DataByte.
    if (m_element.size() < m_capacity)
        m_element.push_back(byte);
    else
        m_inElement = false;
}

int BDT_Deserialise::feed(std::uint8_t byte)
{
    if (!m_escapePending) {
        if (byte == m_escape) {
            m_escapePending = true;
            return EscapePending;
        }
        if (!m_inElement)
            return DataByte;
        appendToElement(byte);
        return ElementByte;
    }
    m_escapePending = false;
    // A start inside an open element discards what was gathered and begins again.
    if (byte == m_start) {
        m_inElement = true;
        m_element.clear();
        return ElementStarted;
    }
    if (byte == m_end) {
        if (!m_inElement)
            return DataByte;
        m_inElement = false;
        return ElementEnded;
    }
    if (byte == m_escape) {
        if (!m_inElement)
            return EscapedEscape;
        appendToElement(byte);
        return ElementByte;
    }
    // An unknown pair also abandons any open element.
    m_inElement = false;
    return DataByte;
}

EBL_Deserialise::EBL_Deserialise()
    : BDT_Deserialise(kElementCapacity, QCCompLib::kEblEscape, QCCompLib::kEblElementStart, QCCompLib::kEblElementEnd)
{
}
