#include "runtime/protocol/ebl/EBLDoc.h"

#include "runtime/protocol/ebl/EBLDocParser.h"
#include "runtime/protocol/ebl/MsgVariantToGroup.h"

#include <algorithm>

namespace QuorKitLib {

EBLElement& EBLDoc::iterator::operator*() const
{
    if (!m_doc || m_index >= m_doc->m_view.size())
        return EBLElement::nullElement();
    return *m_doc->m_view[m_index];
}

EBLDoc::iterator& EBLDoc::iterator::operator++()
{
    if (m_doc)
        ++m_index;
    return *this;
}

EBLDoc::~EBLDoc() { clear(); }

int EBLDoc::load(const std::string& path)
{
    clear();
    m_file.read(path, kMaxFileSize);
    EBLDocParser parser(m_file.data(), m_file.size(), *this);
    return parser.parse();
}

int EBLDoc::loadBytes(const std::uint8_t* data, std::size_t length)
{
    clear();
    EBLDocParser parser(data, length, *this);
    return parser.parse();
}

void EBLDoc::clear()
{
    for (EBLElement* element : m_elements)
        delete element;
    m_elements.clear();
    m_view.clear();
    m_view.shrink_to_fit();
}

void EBLDoc::addElement(EBLElement* element)
{
    m_elements.push_back(element);
    MsgVariantToGroup(element->variant());
}

void EBLDoc::finishLoad()
{
    m_view.clear();
    m_view.reserve(m_elements.size());
    for (EBLElement* element : m_elements)
        if (element->variant() != kVariantHidden)
            m_view.push_back(element);
    m_view.shrink_to_fit();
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
