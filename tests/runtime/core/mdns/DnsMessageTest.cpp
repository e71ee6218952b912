#include "MdnsTestSupport.h"
#include "runtime/core/mdns/DnsMessage.h"

#include <gtest/gtest.h>

namespace dns_message_test_cases {

using namespace mdns_test;

TEST(DnsMessageTest, QueryHasOneQuestionAndNoFlags)
{
    const Bytes q = DnsMessage::makeQuery(0x1234, "_bst._tcp.local", DnsMessage::TypePTR);
    Bytes expected { 0x12, 0x34, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0 };
    putName(expected, "_bst._tcp.local");
    expected.insert(expected.end(), { 0, 12, 0, 1 });
    EXPECT_EQ(q, expected);

    DnsMessage read;
    ASSERT_TRUE(read.read(q.data(), q.size()));
    EXPECT_FALSE(read.isResponse());
    ASSERT_EQ(read.questions().size(), 1u);
    EXPECT_EQ(read.questions()[0].name, "_bst._tcp.local");
    EXPECT_EQ(read.questions()[0].type, DnsMessage::TypePTR);
}

TEST(DnsMessageTest, ReadsEachRecordKind)
{
    Record aaaa { "host.local", 28, { 0xfe, 0x80, 0, 0, 0, 0, 0, 0, 0x02, 0x11, 0x22, 0xff, 0xfe, 0x33, 0x44, 0x55 } };
    Record other { "x.local", 99, { 1, 2, 3 } };
    const Bytes m
        = response({ ptr("_bst._tcp.local", "Gw1._bst._tcp.local"), srv("Gw1._bst._tcp.local", "gw1.local", 50152),
            a("gw1.local", { 192, 168, 1, 20 }), txt("BST", { { 0xA0, 0x01 }, { 0x41 } }), aaaa, other });
    DnsMessage read;
    ASSERT_TRUE(read.read(m.data(), m.size()));
    ASSERT_EQ(read.answers().size(), 6u);
    EXPECT_EQ(read.answers()[0].data, "Gw1._bst._tcp.local");
    EXPECT_EQ(read.answers()[1].data, "gw1.local:50152");
    EXPECT_EQ(read.answers()[2].data, "192.168.1.20");
    EXPECT_EQ(read.answers()[3].data, "BST");
    EXPECT_EQ(read.answers()[3].strings, (std::vector<std::string> { std::string("\xA0\x01"), "A" }));
    EXPECT_EQ(read.answers()[4].data, "fe80:0:0:0:211:22ff:fe33:4455");
    EXPECT_EQ(read.answers()[5].type, DnsMessage::TypeNone);
    EXPECT_EQ(read.answers()[5].data, "Unknown record type");
}

TEST(DnsMessageTest, MalformedMessagesKeepTheCompleteAnswers)
{
    const Bytes two = response({ a("a.local", { 1, 2, 3, 4 }), a("b.local", { 5, 6, 7, 8 }) });
    struct Case {
        const char* what;
        Bytes message;
        std::size_t answers;
    };
    Bytes claimsMore = response({ a("a.local", { 1, 2, 3, 4 }) }, 3);
    Bytes cut(two.begin(), two.end() - 2);
    // A name that is a pointer to itself, and two pointers pointing at each other.
    Bytes selfPointer = response({});
    selfPointer[7] = 1;
    selfPointer.insert(selfPointer.end(), { 0xC0, 12, 0, 1, 0, 1, 0, 0, 0, 0, 0, 4, 1, 2, 3, 4 });
    Bytes loop = response({});
    loop[7] = 1;
    loop.insert(loop.end(), { 0xC0, 14, 0xC0, 12, 0, 1, 0, 1, 0, 0, 0, 0, 0, 4, 1, 2, 3, 4 });
    const Case cases[] = {
        { "answer count larger than the answers", claimsMore, 1 },
        { "datagram cut inside the second answer", cut, 1 },
        { "pointer to itself", selfPointer, 0 },
        { "pointer loop", loop, 0 },
    };
    for (const Case& c : cases) {
        DnsMessage read;
        EXPECT_FALSE(read.read(c.message.data(), c.message.size())) << c.what;
        EXPECT_EQ(read.error(), "Message overrun") << c.what;
        EXPECT_EQ(read.answers().size(), c.answers) << c.what;
    }
}

TEST(DnsMessageTest, NamesFollowPointersAndStopAtOverlongLabels)
{
    // Answer name: "gw1" then a pointer to the question's "local".
    Bytes m { 0, 0, 0x84, 0, 0, 1, 0, 1, 0, 0, 0, 0 };
    putName(m, "x.local"); // "local" at offset 14
    m.insert(m.end(), { 0, 1, 0, 1 });
    m.insert(m.end(), { 3, 'g', 'w', '1', 0xC0, 14, 0, 1, 0, 1, 0, 0, 0, 0, 0, 4, 9, 9, 9, 9 });
    DnsMessage read;
    ASSERT_TRUE(read.read(m.data(), m.size()));
    ASSERT_EQ(read.answers().size(), 1u);
    EXPECT_EQ(read.answers()[0].name, "gw1.local");

    // A length byte of 64 is no label: the name ends there and what follows is misread, but
    // nothing past the datagram is touched.
    Bytes bad { 0, 0, 0x84, 0, 0, 0, 0, 1, 0, 0, 0, 0, 64 };
    bad.insert(bad.end(), 64, 'x');
    DnsMessage readBad;
    readBad.read(bad.data(), bad.size());
    for (const auto& answer : readBad.answers())
        EXPECT_LE(answer.name.size(), 63u);
}

TEST(DnsMessageTest, ShortDatagramIsIgnored)
{
    const Bytes m { 0, 0, 0x84, 0, 0, 0, 0, 1 };
    DnsMessage read;
    EXPECT_TRUE(read.read(m.data(), m.size()));
    EXPECT_TRUE(read.answers().empty());
    EXPECT_FALSE(read.isResponse());
}

namespace {

// A response whose answers all name one chain of compressed segments, each of nineteen labels
// of 40 bytes and a pointer to the next, carried in the data of a record of unknown type: under
// 9 kB that would spell over a megabyte of names.
Bytes nameBomb()
{
    Bytes m { 0, 0, 0x84, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    m.insert(m.end(), { 0, 0, 99, 0x80, 1, 0, 0, 0x11, 0x94, 0, 0 });
    const std::size_t first = m.size();
    constexpr int kSegments = 8; // as many as the pointer depth allows
    for (int s = 0; s < kSegments; ++s) {
        for (int l = 0; l < 19; ++l) {
            m.push_back(40);
            m.insert(m.end(), 40, static_cast<std::uint8_t>('a' + s));
        }
        if (s + 1 < kSegments) {
            const std::size_t next = m.size() + 2;
            m.push_back(static_cast<std::uint8_t>(0xC0 | next >> 8));
            m.push_back(static_cast<std::uint8_t>(next));
        } else {
            m.push_back(0);
        }
    }
    const std::size_t segments = m.size() - first;
    m[first - 2] = static_cast<std::uint8_t>(segments >> 8);
    m[first - 1] = static_cast<std::uint8_t>(segments);
    std::size_t answers = 1;
    for (; m.size() + 16 <= 8996; ++answers)
        m.insert(m.end(),
            { static_cast<std::uint8_t>(0xC0 | first >> 8), static_cast<std::uint8_t>(first), 0, 1, 0x80, 1, 0, 0, 0x11,
                0x94, 0, 4, 10, 0, 0, 1 });
    m[6] = static_cast<std::uint8_t>(answers >> 8);
    m[7] = static_cast<std::uint8_t>(answers);
    return m;
}

} // namespace

TEST(DnsMessageTest, NamesAreCappedAtTheLongestNameOnTheWire)
{
    // 3 labels of 63 and one of 61: 255 bytes with the length bytes and the closing zero.
    std::string longest;
    for (const auto& [length, letter] : { std::pair { 63, 'a' }, { 63, 'b' }, { 63, 'c' }, { 61, 'd' } })
        longest.append(longest.empty() ? 0 : 1, '.').append(length, letter);
    const Bytes ok = response({ a(longest, { 1, 2, 3, 4 }), a("next.local", { 5, 6, 7, 8 }) });
    DnsMessage read;
    ASSERT_TRUE(read.read(ok.data(), ok.size())) << read.error();
    ASSERT_EQ(read.answers().size(), 2u);
    EXPECT_EQ(read.answers()[0].name, longest);

    const Bytes over
        = response({ a("x.local", { 1, 2, 3, 4 }), a(std::string(longest).append(1, 'e'), { 5, 6, 7, 8 }) });
    EXPECT_FALSE(read.read(over.data(), over.size()));
    EXPECT_EQ(read.error(), DnsMessage::kNameTooLong);
    EXPECT_EQ(read.answers().size(), 1u) << "the answer before is kept";

    // Compression cannot get round the cap: reading stops at the first name that points into
    // the chain, keeping only the record that carries it.
    const Bytes bomb = nameBomb();
    EXPECT_LE(bomb.size(), 8996u);
    EXPECT_FALSE(read.read(bomb.data(), bomb.size()));
    EXPECT_EQ(read.error(), DnsMessage::kNameTooLong);
    ASSERT_EQ(read.answers().size(), 1u);
    EXPECT_EQ(read.answers()[0].type, DnsMessage::TypeNone);
}

} // namespace dns_message_test_cases
