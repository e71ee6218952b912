/*
 * Stores the first lines up to a limit but counts every one, so the text can end with how many
 * were left out.
 */
#include "app/shell/app/ToldList.h"

#include "common/support/ShownText.h"

void ToldList::add(const std::string& line)
{
    if (m_listed.size() < kListed)
        m_listed.push_back(line);
    ++m_count;
}

void ToldList::clear()
{
    m_listed.clear();
    m_count = 0;
}

std::string ToldList::rest() const
{
    // With 10 lines added, 8 are kept and andMoreLine gets 2.
    return m_count > m_listed.size() ? CommonLib::andMoreLine(m_count - m_listed.size()) : std::string();
}

std::string ToldList::text() const
{
    std::string text;
    for (const std::string& line : m_listed)
        text += (text.empty() ? "" : "\n") + line;
    const std::string more = rest();
    if (!more.empty())
        text += "\n" + more;
    return text;
}
