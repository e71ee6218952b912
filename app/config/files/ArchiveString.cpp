/*
 * Writes and reads length-prefixed strings, in a narrow form of bytes and a wide form of UTF-16
 * units. Encoding puts the shortest prefix before the content; decoding walks the bytes once with
 * a Reader, prefix first, and checks the announced length against what is left before any content
 * is taken. Both forms share one prefix writer and one prefix reader, the wide form adding its
 * marker in front.
 */
#include "app/config/files/ArchiveString.h"

#include "app/config/files/ConfigFileErrors.h"

namespace {

void appendLittleEndian(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Reads little-endian values off the front of the bytes.
class Reader {
public:
    explicit Reader(std::string_view bytes)
        : m_bytes(bytes)
    {
    }
    bool take(int size, std::uint64_t& value)
    {
        // m_at stays within the bytes, so the subtraction cannot wrap; a failed take leaves the
        // position where it was.
        if (m_bytes.size() - m_at < static_cast<std::size_t>(size))
            return false;
        value = 0;
        for (int i = 0; i < size; ++i)
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(m_bytes[m_at + i])) << (8 * i);
        m_at += static_cast<std::size_t>(size);
        return true;
    }
    std::size_t left() const { return m_bytes.size() - m_at; }
    std::string_view rest(std::size_t size)
    {
        // The caller checks size against left() first: substr would cut a longer one short, but
        // m_at would still run past the end.
        const std::string_view part = m_bytes.substr(m_at, size);
        m_at += size;
        return part;
    }

private:
    std::string_view m_bytes;
    std::size_t m_at = 0;
};

// The length prefix, after the wide marker when there is one.
bool readLength(Reader& in, bool& wide, std::uint64_t& length)
{
    std::uint64_t value = 0;
    if (!in.take(1, value))
        return false;
    if (value < 0xFF) {
        length = value;
        return true;
    }
    if (!in.take(2, value))
        return false;
    // Just the first 0xFFFE is the marker. With wide already set it is read as a length, so the
    // recursion goes one level deep at most.
    if (value == 0xFFFE && !wide) {
        wide = true;
        return readLength(in, wide, length);
    }
    if (value < 0xFFFF) {
        length = value;
        return true;
    }
    if (!in.take(4, value))
        return false;
    if (value < 0xFFFFFFFFu) {
        length = value;
        return true;
    }
    return in.take(8, length);
}

// The length prefix of the narrow form, also the wide form's after its marker.
void appendLengthPrefix(std::string& out, std::uint64_t length)
{
    if (length < 0xFF) {
        appendLittleEndian(out, length, 1);
    } else {
        out.push_back(static_cast<char>(0xFF));
        // Length 0xFFFE goes to the 32-bit form, since in 16 bits it would read as the wide
        // marker: 254 is written FE, 255 as FF FF 00, and 65534 as FF FF FF FE FF 00 00.
        if (length < 0xFFFE) {
            appendLittleEndian(out, length, 2);
        } else {
            appendLittleEndian(out, 0xFFFF, 2);
            if (length < 0xFFFFFFFFu) {
                appendLittleEndian(out, length, 4);
            } else {
                appendLittleEndian(out, 0xFFFFFFFFu, 4);
                appendLittleEndian(out, length, 8);
            }
        }
    }
}

} // namespace

std::string encodeArchiveString(std::string_view text)
{
    std::string out;
    // 15 is the longest prefix, 1 + 2 + 4 + 8 bytes; the wide form's 18 adds 3 for its marker.
    out.reserve(text.size() + 15);
    appendLengthPrefix(out, text.size());
    out.append(text);
    return out;
}

std::string encodeWideArchiveString(std::u16string_view units)
{
    std::string out;
    out.reserve(2 * units.size() + 18);
    out.push_back(static_cast<char>(0xFF));
    appendLittleEndian(out, 0xFFFE, 2);
    appendLengthPrefix(out, units.size());
    for (const char16_t unit : units)
        appendLittleEndian(out, unit, 2);
    return out;
}

int decodeArchiveString(std::string_view bytes, ArchiveString& out)
{
    out = ArchiveString();
    if (bytes.empty())
        return QVN_SUCCESS;
    Reader in(bytes);
    bool wide = false;
    std::uint64_t length = 0;
    if (!readLength(in, wide, length))
        return QVN_ERR_CFG_FILE_TRUNCATED;
    // Compared without multiplying, so that a length near 2^64 cannot wrap round.
    const std::uint64_t unitSize = wide ? 2 : 1;
    // With 9 bytes left, a wide length of 5 is refused, as 9 / 2 gives 4 whole units.
    if (length > in.left() / unitSize)
        return QVN_ERR_CFG_FILE_TRUNCATED;
    const std::string_view text = in.rest(static_cast<std::size_t>(length * unitSize));
    out.wide = wide;
    if (!wide) {
        out.narrow.assign(text);
        return QVN_SUCCESS;
    }
    out.units.reserve(static_cast<std::size_t>(length));
    // text holds 2 * length bytes, so i + 1 stays inside it; the casts to unsigned char keep a low
    // byte such as 0xE9 from being sign-extended over the high one.
    for (std::size_t i = 0; i < text.size(); i += 2)
        out.units.push_back(static_cast<char16_t>(static_cast<unsigned char>(text[i])
            | static_cast<unsigned char>(text[i + 1]) << 8));
    return QVN_SUCCESS;
}
