#include "app/config/files/LegacyCodePage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace {

// One iconv conversion; the descriptor is closed whatever happens.
class Conversion {
public:
    Conversion(const char* to, const char* from)
        : m_cd(iconv_open(to, from))
    {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("The text conversion from ") + from + " to " + to
                + " is not available on this system");
    }
    ~Conversion() { iconv_close(m_cd); }
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    // Converts all of input; at a sequence the conversion refuses, writes '?' and steps over
    // skip(rest) input bytes.
    template <typename Skip> std::string run(std::string_view input, Skip skip)
    {
        return run(input, skip, [](std::string& out, std::string_view) { out.push_back('?'); });
    }

    // As above, the sequence refused handed to replace(out, rest) to write what stands for it.
    template <typename Skip, typename Replace> std::string run(std::string_view input, Skip skip, Replace replace)
    {
        std::string out;
        out.reserve(input.size() + input.size() / 2);
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char buffer[4096];
        while (inLeft > 0) {
            char* to = buffer;
            std::size_t toLeft = sizeof buffer;
            const std::size_t rc = iconv(m_cd, &in, &inLeft, &to, &toLeft);
            out.append(buffer, static_cast<std::size_t>(to - buffer));
            if (rc != static_cast<std::size_t>(-1) || errno == E2BIG)
                continue;
            // EILSEQ or EINVAL (a sequence cut off at the end): one replaced character.
            const std::size_t step = std::min(inLeft, skip(std::string_view(in, inLeft)));
            replace(out, std::string_view(in, inLeft));
            in += step;
            inLeft -= step;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        return out;
    }

    // Converts all of input; none at the first sequence the conversion refuses.
    std::optional<std::string> exactly(std::string_view input)
    {
        bool refused = false;
        std::string out = run(input, [&refused](std::string_view rest) {
            refused = true;
            return rest.size();
        });
        if (refused)
            return std::nullopt;
        return out;
    }

private:
    iconv_t m_cd;
};

// The length of the UTF-8 sequence at the front, or 1 for a byte that starts none.
std::size_t utf8SequenceLength(std::string_view rest)
{
    const auto lead = static_cast<unsigned char>(rest.front());
    std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    for (std::size_t i = 1; i < length; ++i) {
        if (i >= rest.size() || (static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80)
            return i;
    }
    return length;
}

} // namespace

std::string utf8ToLegacyCodePage(std::string_view utf8)
{
    return Conversion("CP1252", "UTF-8").run(utf8, utf8SequenceLength);
}

std::optional<std::string> utf8InLegacyCodePage(std::string_view utf8)
{
    return Conversion("CP1252", "UTF-8").exactly(utf8);
}

std::optional<std::u16string> utf8ToUtf16(std::string_view utf8)
{
    const std::optional<std::string> bytes = Conversion("UTF-16LE", "UTF-8").exactly(utf8);
    if (!bytes)
        return std::nullopt;
    std::u16string units;
    units.reserve(bytes->size() / 2);
    for (std::size_t i = 0; i + 1 < bytes->size(); i += 2)
        units.push_back(static_cast<char16_t>(
            static_cast<unsigned char>((*bytes)[i]) | static_cast<unsigned char>((*bytes)[i + 1]) << 8));
    return units;
}

namespace {

// Converts from the encoding whose characters take `unit` bytes at the least; a sequence the
// conversion refuses is one unit that is no character, read as U+FFFD and noted.
std::string toUtf8(
    const char* from, std::string_view bytes, std::size_t unit, std::vector<NoCharacter_s>* noCharacters)
{
    return Conversion("UTF-8", from)
        .run(
            bytes, [unit](std::string_view) { return unit; },
            [unit, noCharacters](std::string& out, std::string_view rest) {
                unsigned value = 0;
                for (std::size_t i = 0; i < unit && i < rest.size(); ++i)
                    value |= static_cast<unsigned>(static_cast<unsigned char>(rest[i])) << (8 * i);
                if (noCharacters != nullptr)
                    noCharacters->push_back({ out.size(), value, unit == 2 });
                out += kReplacementCharacter;
            });
}

} // namespace

std::string legacyCodePageToUtf8(std::string_view legacy, std::vector<NoCharacter_s>* noCharacters)
{
    return toUtf8("CP1252", legacy, 1, noCharacters);
}

std::string utf16ToUtf8(std::u16string_view units, std::vector<NoCharacter_s>* noCharacters)
{
    std::string bytes;
    bytes.reserve(units.size() * 2);
    for (const char16_t unit : units) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    // A lone surrogate is refused by the conversion: two bytes, one unit.
    return toUtf8("UTF-16LE", bytes, 2, noCharacters);
}
