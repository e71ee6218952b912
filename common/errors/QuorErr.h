#pragma once
#include <memory>
#include <stdexcept>
#include <string>

namespace CommonLib {

class ILogger;

// The text of an error code. No table is kept: every code gives the empty text.
const char* errorCodeText(int code);

// The one exception class of the system. Thrown by value, caught by reference.
class QuorErr : public std::runtime_error {
public:
    QuorErr(int code, std::string text, std::string where, int externalCode);
    QuorErr(int code, std::string text, std::string where);
    QuorErr(int code, std::string text);
    explicit QuorErr(int code);

    int code() const { return m_code; }
    std::string getMessage() const { return m_message; }
    const std::string& where() const { return m_where; }
    int externalCode() const { return m_externalCode; }

    // Writes the error as one row into the logger, stamped with the current local time.
    void report(std::shared_ptr<ILogger> logger) const;

    // The row text that report writes.
    std::string reportLine() const;

private:
    int m_code;
    std::string m_message;   // never empty
    std::string m_where;     // "Class::method", or empty
    int m_externalCode;      // system or library error number, 0 when none
};

} // namespace CommonLib
