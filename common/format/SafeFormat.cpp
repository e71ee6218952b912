#include "common/format/SafeFormat.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Measures a format without consuming the caller's argument list.
int measure(const char* format, va_list args)
{
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    return n;
}

} // namespace

SafeFormat::~SafeFormat()
{
    std::free(m_buffer);
}

void SafeFormat::reserve(std::size_t size)
{
    // size counts the text; with no text yet one more byte holds the terminating zero.
    if (m_length == 0)
        ++size;
    if (!m_buffer || m_capacity < size) {
        char* grown = static_cast<char*>(std::malloc(size));
        if (!grown) {
            std::free(m_buffer);
            m_buffer = nullptr;
            m_length = 0;
            m_capacity = 0;
            return;
        }
        if (m_buffer && m_length > 0)
            std::memcpy(grown, m_buffer, m_length);
        std::free(m_buffer);
        m_buffer = grown;
        m_capacity = size;
    }
    if (m_length == 0) {
        m_length = 1;
        m_buffer[0] = '\0';
    }
}

const char* SafeFormat::vformat(const char* format, va_list args)
{
    const int n = format ? measure(format, args) : -1;
    m_length = 0;
    if (n < 0) {
        // A format that cannot be measured gives the empty text.
        if (m_buffer)
            m_buffer[0] = '\0';
        return "";
    }
    reserve(static_cast<std::size_t>(n));
    if (!m_buffer)
        return "";
    va_list copy;
    va_copy(copy, args);
    std::vsnprintf(m_buffer, static_cast<std::size_t>(n) + 1, format, copy);
    va_end(copy);
    m_length = static_cast<std::size_t>(n) + 1;
    return m_buffer;
}

const char* SafeFormat::format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const char* text = vformat(format, args);
    va_end(args);
    return text;
}

const char* SafeFormat::appendFormat(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = format ? measure(format, args) : -1;
    if (n < 0) {
        va_end(args);
        return c_str();
    }
    reserve(m_length + static_cast<std::size_t>(n));
    if (!m_buffer) {
        va_end(args);
        return "";
    }
    const std::size_t at = m_length == 0 ? 0 : m_length - 1;
    std::vsnprintf(m_buffer + at, static_cast<std::size_t>(n) + 1, format, args);
    va_end(args);
    m_length = at + static_cast<std::size_t>(n) + 1;
    return m_buffer;
}

void SafeFormat::append(const char* text, unsigned maxChars)
{
    if (!text)
        return;
    const std::size_t n = strnlen(text, maxChars);
    reserve(m_length + n);
    if (!m_buffer)
        return;
    const std::size_t at = m_length - 1;   // reserve leaves at least the terminating zero
    std::memcpy(m_buffer + at, text, n);
    m_buffer[at + n] = '\0';
    m_length += n;
}

void SafeFormat::appendTo(std::string& out) const
{
    if (m_buffer)
        out.append(m_buffer);
}

int formatToBuffer(char* out, std::size_t bufferSize, const char* format, ...)
{
    if (!out || bufferSize == 0 || !format)
        return -1;
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(out, bufferSize, format, args);
    va_end(args);
    if (n < 0) {
        out[0] = '\0';
        return -1;
    }
    const std::size_t written = static_cast<std::size_t>(n) < bufferSize ? static_cast<std::size_t>(n) : bufferSize - 1;
    return static_cast<int>(written);
}

std::string vformatString(const char* format, va_list args)
{
    // Most texts are short: one pass into the stack is enough, and only a longer text is
    // measured and formatted into a buffer of its size.
    char shortText[256];
    va_list copy;
    va_copy(copy, args);
    const int n = format ? std::vsnprintf(shortText, sizeof shortText, format, copy) : -1;
    va_end(copy);
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof shortText)
        return std::string(shortText); // up to the first NUL, as SafeFormat::str gives it
    SafeFormat text;
    text.vformat(format, args);
    return text.str();
}

std::string formatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = vformatString(format, args);
    va_end(args);
    return text;
}
