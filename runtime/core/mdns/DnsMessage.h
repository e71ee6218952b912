#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A DNS message as the multicast DNS client writes its queries and reads the answers. Only the
// question and answer sections are read; authority and additional records are not.
class DnsMessage {
public:
    enum RecordType_e : int {
        TypeNone = 0,
        TypeA = 1,
        TypePTR = 12,
        TypeTXT = 16,
        TypeAAAA = 28,
        TypeSRV = 33,
        TypeAny = 255,
        Type256 = 256
    };

    static constexpr std::size_t kHeaderSize = 12;
    static constexpr std::size_t kMaxLabel = 63;
    static constexpr std::size_t kMaxLabelsPerName = 20;
    // Compression pointers followed while reading one name; more ends reading as an overrun,
    // so a pointer loop cannot recurse for ever.
    static constexpr int kMaxPointerDepth = 8;
    static constexpr std::size_t kMaxTextStrings = 51;
    // The longest name on the wire, length bytes and the closing zero included (RFC 1035): with
    // compression a few bytes could otherwise spell kilobytes of name.
    static constexpr std::size_t kMaxNameBytes = 255;
    // The smallest question and answer records (root name and fixed fields): a datagram holds
    // no more than fit in it, whatever its header claims.
    static constexpr std::size_t kMinQuestionSize = 5;
    static constexpr std::size_t kMinAnswerSize = 11;
    static constexpr std::uint32_t kMaxTtl = 0x7FFFFFFF;
    static constexpr const char* kOverrun = "Message overrun";
    static constexpr const char* kNameTooLong = "Name too long";

    struct Question {
        std::string name;
        int type = TypeNone;
        int klass = 0;
    };
    struct Answer {
        std::string name;
        int type = TypeNone;
        // seconds, at most kMaxTtl; 0 is a goodbye: the responder withdraws the record
        std::uint32_t ttl = 0;
        std::string data;
        std::vector<std::string> strings; // text records only
    };

    // One question (class IN, unicast-response bit clear), every flag 0. Labels longer than 63
    // bytes are cut to 63.
    static std::vector<std::uint8_t> makeQuery(std::uint16_t id, const std::string& name, int type);

    // Reads a received datagram; false when reading stopped early (error() says why: kOverrun,
    // or kNameTooLong for a name over kMaxNameBytes). What was read completely before the
    // failure is kept. A datagram shorter than the header is ignored.
    bool read(const void* data, std::size_t length);

    std::uint16_t id() const { return m_id; }
    std::uint16_t flags() const { return m_flags; }
    bool isResponse() const { return (m_flags & 0x8000) != 0; }
    const std::vector<Question>& questions() const { return m_questions; }
    const std::vector<Answer>& answers() const { return m_answers; }
    const std::string& error() const { return m_error; }

private:
    struct Overrun { };
    struct NameTooLong { };
    std::uint8_t byteAt(std::size_t offset) const;
    std::uint16_t u16At(std::size_t offset) const;
    // Reads the name at offset; returns the offset after it (after the pointer for a
    // compressed name). wireBytes counts the name's bytes on the wire across the pointers.
    std::size_t readName(std::size_t offset, std::string& name) const;
    std::size_t readName(std::size_t offset, std::string& name, int depth, std::size_t& wireBytes) const;
    static int mapType(std::uint16_t type);

    const std::uint8_t* m_data = nullptr;
    std::size_t m_length = 0;
    std::uint16_t m_id = 0;
    std::uint16_t m_flags = 0;
    std::vector<Question> m_questions;
    std::vector<Answer> m_answers;
    std::string m_error;
};
