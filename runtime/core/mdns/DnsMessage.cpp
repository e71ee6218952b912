/*
 * Builds DNS queries with a single question and parses received datagrams into questions and
 * answers held as text. While read runs, m_data and m_length describe the caller's buffer, and
 * byteAt, u16At and readName take their bytes from it by offset. A bad offset or an overlong name
 * is thrown from any depth and caught in read, which turns it into the error text. The results are
 * copies, so they outlive the buffer.
 */
#include "runtime/core/mdns/DnsMessage.h"

#include <algorithm>
#include <cstdio>

std::vector<std::uint8_t> DnsMessage::makeQuery(std::uint16_t id, const std::string& name, int type)
{
    std::vector<std::uint8_t> out;
    out.reserve(1500);
    const std::uint8_t header[kHeaderSize]
        = { static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id), 0, 0, 0, 1, 0, 0, 0, 0, 0, 0 };
    out.insert(out.end(), header, header + kHeaderSize);
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t dot = name.find('.', start);
        if (dot == std::string::npos)
            dot = name.size();
        const std::size_t length = std::min(dot - start, kMaxLabel);
        // An empty label is skipped because its zero length byte would end the name early, as with
        // a trailing dot. _tcp.local is written as 4 _tcp 5 local 0.
        if (length) {
            out.push_back(static_cast<std::uint8_t>(length));
            out.insert(out.end(), name.begin() + start, name.begin() + start + length);
        }
        start = dot + 1;
    }
    out.push_back(0);
    out.push_back(static_cast<std::uint8_t>(type >> 8));
    out.push_back(static_cast<std::uint8_t>(type));
    out.push_back(0);
    out.push_back(1);
    return out;
}

std::uint8_t DnsMessage::byteAt(std::size_t offset) const
{
    // Outside read the length is 0, so every offset throws.
    if (offset >= m_length)
        throw Overrun {};
    return m_data[offset];
}

std::uint16_t DnsMessage::u16At(std::size_t offset) const
{
    return static_cast<std::uint16_t>(byteAt(offset) << 8 | byteAt(offset + 1));
}

// A type not listed becomes TypeNone, yet its answer is still stored, with a placeholder as data.
int DnsMessage::mapType(std::uint16_t type)
{
    switch (type) {
    case TypeA:
    case TypePTR:
    case TypeTXT:
    case TypeAAAA:
    case TypeSRV:
    case TypeAny:
    case Type256:
        return type;
    default:
        return TypeNone;
    }
}

std::size_t DnsMessage::readName(std::size_t offset, std::string& name) const
{
    std::size_t wireBytes = 1; // the closing zero
    return readName(offset, name, 0, wireBytes);
}

std::size_t DnsMessage::readName(std::size_t offset, std::string& name, int depth, std::size_t& wireBytes) const
{
    // The name itself is depth 0, so eight pointers in a row are followed and the ninth throws.
    if (depth > kMaxPointerDepth)
        throw Overrun {};
    for (std::size_t labels = 0; labels < kMaxLabelsPerName && offset < m_length; ++labels) {
        const std::uint8_t length = byteAt(offset++);
        if (length == 0)
            break;
        if ((length & 0xC0) == 0xC0) {
            // The low six bits and the next byte form an offset from the start of the message: C0
            // 0C gives 12, the first byte after the header.
            const std::size_t target = static_cast<std::size_t>(length & 0x3F) << 8 | byteAt(offset++);
            std::string rest;
            // The offset returned is not used: the caller continues after the two pointer bytes,
            // not where the target ends.
            readName(target, rest, depth + 1, wireBytes);
            if (!rest.empty()) {
                if (!name.empty())
                    name += '.';
                name += rest;
            }
            break;
        }
        // Labels are at most 63 bytes; 64 to 191 are not label lengths and end the name.
        if (length > kMaxLabel)
            break;
        if (offset + length > m_length)
            throw Overrun {};
        // The count is shared across pointers and tested before the label is appended: _tcp.local
        // comes to 1 + 5 + 6 = 12.
        wireBytes += 1 + length;
        if (wireBytes > kMaxNameBytes)
            throw NameTooLong {};
        if (!name.empty())
            name += '.';
        name.append(reinterpret_cast<const char*>(m_data + offset), length);
        offset += length;
    }
    return offset;
}

bool DnsMessage::read(const void* data, std::size_t length)
{
    m_questions.clear();
    m_answers.clear();
    m_error.clear();
    m_data = static_cast<const std::uint8_t*>(data);
    m_length = data ? length : 0;
    if (m_length < kHeaderSize) {
        m_data = nullptr;
        m_length = 0;
        return true;
    }
    m_id = u16At(0);
    m_flags = u16At(2);
    const std::size_t room = m_length - kHeaderSize;
    const std::size_t questions = std::min<std::size_t>(u16At(4), room / kMinQuestionSize);
    // With 33 bytes after the header, at most 33 / 11 = 3 answers are tried, even if the header
    // claims 65535.
    const std::size_t answers = std::min<std::size_t>(u16At(6), room / kMinAnswerSize);
    std::size_t at = kHeaderSize;
    try {
        for (std::size_t i = 0; i < questions; ++i) {
            Question q;
            at = readName(at, q.name);
            q.type = mapType(u16At(at));
            q.klass = u16At(at + 2);
            at += 4;
            m_questions.push_back(std::move(q));
        }
        for (std::size_t i = 0; i < answers; ++i) {
            Answer a;
            at = readName(at, a.name);
            a.type = mapType(u16At(at));
            // Counted from the end of the name, the type is at 0, the class (not read) at 2, the
            // TTL at 4, the data length at 8 and the data at 10.
            a.ttl = static_cast<std::uint32_t>(u16At(at + 4)) << 16 | u16At(at + 6);
            // A TTL is 31 bits; one with the top bit set is taken as 0 (RFC 2181, 8).
            if (a.ttl > kMaxTtl)
                a.ttl = 0;
            const std::size_t rdLength = u16At(at + 8);
            const std::size_t rdata = at + 10;
            const std::size_t next = rdata + rdLength;
            switch (a.type) {
            case TypeA: {
                char text[16];
                std::snprintf(text, sizeof text, "%u.%u.%u.%u", byteAt(rdata), byteAt(rdata + 1), byteAt(rdata + 2),
                    byteAt(rdata + 3));
                a.data = text;
                break;
            }
            case TypePTR:
                // The name may point back to anywhere in the message, so it is read against the
                // whole datagram and not just the record's data.
                readName(rdata, a.data);
                break;
            case TypeTXT: {
                a.data = a.name;
                std::size_t p = rdata;
                // Both limits are needed, as next is not checked against the datagram until after
                // the switch and m_data is indexed directly here.
                while (p < next && p < m_length && a.strings.size() < kMaxTextStrings) {
                    const std::uint8_t n = m_data[p++];
                    if (n == 0)
                        break;
                    if (p + n > m_length)
                        throw Overrun {};
                    a.strings.emplace_back(reinterpret_cast<const char*>(m_data + p), n);
                    p += n;
                }
                break;
            }
            case TypeAAAA: {
                char text[48];
                int used = 0;
                // Groups are written without leading zeros and without shortening runs of zeros,
                // as in fe80:0:0:0:0:0:0:1; the longest text has 39 characters.
                for (int g = 0; g < 8; ++g)
                    used += std::snprintf(text + used, sizeof text - used, g ? ":%x" : "%x", u16At(rdata + 2 * g));
                a.data = text;
                break;
            }
            case TypeSRV: {
                // The priority and weight in the first four bytes are skipped; the data becomes
                // target:port, such as host.local:80.
                const unsigned port = u16At(rdata + 4);
                std::string target;
                readName(rdata + 6, target);
                a.data = target + ":" + std::to_string(port);
                break;
            }
            default:
                a.data = "Unknown record type";
                break;
            }
            // The record must lie inside the datagram before it counts as read.
            if (next > m_length)
                throw Overrun {};
            // The next record starts where the declared length says, whatever the case above
            // consumed, which is how unknown types are passed over.
            at = next;
            m_answers.push_back(std::move(a));
        }
    } catch (const Overrun&) {
        m_error = kOverrun;
    } catch (const NameTooLong&) {
        m_error = kNameTooLong;
    }
    m_data = nullptr;
    m_length = 0;
    return m_error.empty();
}
