#pragma once
#include <cstdarg>
#include <cstddef>
#include <string>

// printf-style formatting into a buffer of its own: the text is measured first and exactly
// the room needed is allocated, so callers never size a buffer.
class SafeFormat {
public:
    SafeFormat() = default;
    SafeFormat(const SafeFormat&) = delete;
    SafeFormat& operator=(const SafeFormat&) = delete;
    virtual ~SafeFormat();

    const char* format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    const char* vformat(const char* format, va_list args) __attribute__((format(printf, 2, 0)));
    const char* appendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Appends at most maxChars characters of text; a null text changes nothing.
    void append(const char* text, unsigned maxChars);

    const char* c_str() const { return m_buffer ? m_buffer : ""; }
    std::string str() const { return m_buffer ? std::string(m_buffer) : std::string(); }
    void appendTo(std::string& out) const;

    // Bytes in use including the terminating zero (0: no text at all, 1: the empty text).
    std::size_t length() const { return m_length; }
    std::size_t capacity() const { return m_capacity; }

private:
    void reserve(std::size_t size);

    char* m_buffer = nullptr;
    std::size_t m_length = 0;
    std::size_t m_capacity = 0;
};

// Formats into a caller's buffer of bufferSize bytes, never writing past it; the text is cut
// to fit and always terminated. Returns the number of characters written, or -1 on a
// formatting error or when bufferSize is 0.
int formatToBuffer(char* out, std::size_t bufferSize, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// printf into a std::string (a text too long for a short buffer on the stack is measured with a
// copy of the argument list and formatted again).
std::string formatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string vformatString(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
