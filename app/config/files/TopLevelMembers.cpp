#include "app/config/files/TopLevelMembers.h"

#include "common/json/JsonShape.h"

#include <boost/property_tree/json_parser/error.hpp>

#include <algorithm>
#include <string>

namespace {

// The property tree's JSON reader (boost/property_tree/json_parser/detail/parser.hpp) step for
// step: the same grammar, the same refusals in the same words on the same line, but walking the
// bytes directly and keeping only the top object's members. The reader's own walk costs many
// times more per character, and a tree of a large configuration far more again.
class TopLevelReader {
public:
    explicit TopLevelReader(const std::string& text)
        : m_at(text.data() + CommonLib::jsonReaderStart(text))
        , m_end(text.data() + text.size())
        , m_start(m_at)
    {
    }

    TopLevelMembers_s read()
    {
        value(0, nullptr);
        skipBlanks();
        if (m_at != m_end)
            refuse("garbage after data");
        return m_result;
    }

private:
    [[noreturn]] void refuse(const char* words) const
    {
        // The reader counts the line breaks it stepped over; none stands inside a text.
        const auto line = 1 + std::count(m_start, m_at, '\n');
        throw boost::property_tree::json_parser::json_parser_error(words, std::string(), line);
    }
    bool have(char c)
    {
        if (m_at == m_end || *m_at != c)
            return false;
        ++m_at;
        return true;
    }
    void expect(char c, const char* words)
    {
        if (!have(c))
            refuse(words);
    }
    bool haveDigit()
    {
        if (m_at == m_end || *m_at < '0' || *m_at > '9')
            return false;
        ++m_at;
        return true;
    }
    void skipBlanks()
    {
        while (m_at != m_end && (*m_at == ' ' || *m_at == '\t' || *m_at == '\n' || *m_at == '\r'))
            ++m_at;
    }

    // A value at that depth (0: the text itself); its text, or what it nests, into out.
    void value(int depth, TopLevelValue_s* out)
    {
        skipBlanks();
        if (object(depth, out) || array(depth, out) || string(out != nullptr ? &out->text : nullptr) || literal(out)
            || number(out != nullptr ? &out->text : nullptr))
            return;
        refuse("expected value");
    }

    bool literal(TopLevelValue_s* out)
    {
        for (const char* word : { "true", "false", "null" }) {
            if (!have(word[0]))
                continue;
            const std::string expected = std::string("expected '") + word + "'";
            for (const char* c = word + 1; *c != '\0'; ++c)
                expect(*c, expected.c_str());
            if (out != nullptr)
                out->text = word;
            return true;
        }
        return false;
    }

    bool number(std::string* out)
    {
        const char* first = m_at;
        const bool minus = have('-');
        if (!have('0')) {
            if (m_at == m_end || *m_at < '1' || *m_at > '9') {
                if (minus)
                    refuse("expected digits after -");
                return false;
            }
            while (haveDigit()) { }
        }
        if (have('.')) {
            if (!haveDigit())
                refuse("need at least one digit after '.'");
            while (haveDigit()) { }
        }
        if (have('e') || have('E')) {
            if (!have('+'))
                have('-');
            if (!haveDigit())
                refuse("need at least one digit in exponent");
            while (haveDigit()) { }
        }
        if (out != nullptr)
            out->assign(first, m_at);
        return true;
    }

    int hexQuad()
    {
        int codepoint = 0;
        for (int i = 0; i < 4; ++i) {
            if (m_at == m_end)
                refuse("invalid escape sequence");
            const char c = *m_at;
            const int digit = c >= '0' && c <= '9' ? c - '0'
                : c >= 'A' && c <= 'F'             ? c - 'A' + 10
                : c >= 'a' && c <= 'f'             ? c - 'a' + 10
                                                   : -1;
            if (digit < 0)
                refuse("invalid escape sequence");
            codepoint = codepoint * 16 + digit;
            ++m_at;
        }
        return codepoint;
    }

    static void appendUtf8(std::string& out, unsigned codepoint)
    {
        if (codepoint <= 0x7F) {
            out += static_cast<char>(codepoint);
        } else if (codepoint <= 0x7FF) {
            out += static_cast<char>(0xC0 | (codepoint >> 6));
            out += static_cast<char>(0x80 | (codepoint & 0x3F));
        } else if (codepoint <= 0xFFFF) {
            out += static_cast<char>(0xE0 | (codepoint >> 12));
            out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (codepoint & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (codepoint >> 18));
            out += static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (codepoint & 0x3F));
        }
    }

    void escape(std::string* out)
    {
        static const char kEscapes[] = "\"\\/bfnrt";
        static const char kMeanings[] = "\"\\/\b\f\n\r\t";
        const char* found = m_at != m_end ? std::char_traits<char>::find(kEscapes, 8, *m_at) : nullptr;
        if (found != nullptr) {
            ++m_at;
            if (out != nullptr)
                *out += kMeanings[found - kEscapes];
            return;
        }
        if (!have('u'))
            refuse("invalid escape sequence");
        unsigned codepoint = static_cast<unsigned>(hexQuad());
        if ((codepoint & 0xFC00) == 0xDC00)
            refuse("invalid codepoint, stray low surrogate");
        if ((codepoint & 0xFC00) == 0xD800) {
            expect('\\', "invalid codepoint, stray high surrogate");
            expect('u', "expected codepoint reference after high surrogate");
            const unsigned low = static_cast<unsigned>(hexQuad());
            if ((low & 0xFC00) != 0xDC00)
                refuse("expected low surrogate after high surrogate");
            codepoint = 0x10000 + (((codepoint & 0x3FF) << 10) | (low & 0x3FF));
        }
        if (out != nullptr)
            appendUtf8(*out, codepoint);
    }

    bool string(std::string* out)
    {
        skipBlanks();
        if (!have('"'))
            return false;
        if (out != nullptr)
            out->clear();
        for (;;) {
            if (m_at == m_end)
                refuse("unterminated string");
            const auto c = static_cast<unsigned char>(*m_at);
            if (c == '"') {
                ++m_at;
                return true;
            }
            if (c == '\\') {
                ++m_at;
                escape(out);
                continue;
            }
            // A character in UTF-8 as the reader counts its bytes: no control character, a lead
            // byte of two to four, each trailing byte 10xxxxxx.
            const int trailing = c < 0x20 ? -1
                : c <= 0x7F               ? 0
                : c < 0xC0                ? -1
                : c < 0xE0                ? 1
                : c < 0xF0                ? 2
                : c < 0xF8                ? 3
                                          : -1;
            if (trailing < 0)
                refuse("invalid code sequence");
            const char* character = m_at++;
            for (int i = 0; i < trailing; ++i, ++m_at)
                if (m_at == m_end || (static_cast<unsigned char>(*m_at) & 0xC0) != 0x80)
                    refuse("invalid code sequence");
            if (out != nullptr)
                out->append(character, m_at);
        }
    }

    bool array(int depth, TopLevelValue_s* out)
    {
        if (!have('['))
            return false;
        if (out != nullptr)
            out->nested = '[';
        skipBlanks();
        if (have(']'))
            return true;
        do {
            value(depth + 1, nullptr);
            skipBlanks();
        } while (have(','));
        expect(']', "expected ']' or ','");
        return true;
    }

    bool object(int depth, TopLevelValue_s* out)
    {
        if (!have('{'))
            return false;
        if (depth == 0)
            m_result.object = true;
        if (out != nullptr)
            out->nested = '{';
        skipBlanks();
        if (have('}'))
            return true;
        do {
            // The top object's members are kept, the first of a name given twice.
            std::string name;
            if (!string(depth == 0 ? &name : nullptr))
                refuse("expected key string");
            skipBlanks();
            expect(':', "expected ':'");
            TopLevelValue_s member;
            value(depth + 1, depth == 0 ? &member : nullptr);
            if (depth == 0)
                m_result.members.emplace(std::move(name), std::move(member));
            skipBlanks();
        } while (have(','));
        expect('}', "expected '}' or ','");
        return true;
    }

    const char* m_at;
    const char* m_end;
    const char* m_start;
    TopLevelMembers_s m_result;
};

} // namespace

TopLevelMembers_s readTopLevelMembers(const std::string& text)
{
    return TopLevelReader(text).read();
}
