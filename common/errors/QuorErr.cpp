/*
 * Builds an error from a code, a text, a place and an outside error number, and turns it into one
 * log row. The shorter constructors delegate to the four-argument one, so an empty text is
 * replaced in one place.
 */
#include "common/errors/QuorErr.h"

#include "common/logging/ILogger.h"

#include <cstdint>

namespace CommonLib {

const char* errorCodeText(int /*code*/)
{
    return "";
}

QuorErr::QuorErr(int code, std::string text, std::string where, int externalCode)
    : std::runtime_error(text)
    , m_code(code)
    , m_message(std::move(text))
    , m_where(std::move(where))
    , m_externalCode(externalCode)
{
    // Tests the member because text has been moved from by now. As errorCodeText gives "", the
    // message becomes "QuorErr: ", 9 characters and so uncut by the limit of 10.
    if (m_message.empty()) {
        m_message.append(std::string("QuorErr: ").substr(0, 10));
        m_message.append(std::string(errorCodeText(code)).substr(0, 100));
    }
}

QuorErr::QuorErr(int code, std::string text, std::string where)
    : QuorErr(code, std::move(text), std::move(where), 0)
{
}

QuorErr::QuorErr(int code, std::string text)
    : QuorErr(code, std::move(text), std::string(), 0)
{
}

QuorErr::QuorErr(int code)
    : QuorErr(code, std::string(), std::string(), 0)
{
}

std::string QuorErr::reportLine() const
{
    std::string line = " ... QVNErrorCode " + std::to_string(m_code) + " thrown";
    if (!m_where.empty())
        line += " by '" + m_where + "' ";
    if (!m_message.empty())
        line += " : '" + m_message + "' ";
    // Shown unsigned: -1 prints as 4294967295.
    if (m_externalCode != 0)
        line += ". 3rdPartyError " + std::to_string(static_cast<std::uint32_t>(m_externalCode));
    return line;
}

void QuorErr::report(std::shared_ptr<ILogger> logger) const
{
    if (logger)
        logger->logRow(m_code, reportLine(), std::string());
}

} // namespace CommonLib
