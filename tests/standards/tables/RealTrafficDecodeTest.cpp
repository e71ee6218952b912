#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/N2KFieldWalk.h"
#include "support/N2KLogReader.h"

namespace real_traffic_decode_test_cases {

// Decodes the recorded traffic of real boats with the tables. The expected values were worked
// out by hand from the public PGN definitions (bit offsets, lengths, resolutions) for the
// first message of each kind, independently of this code.

namespace {

std::string logPath(const char* name)
{
    return std::string(QUOR_DATA_DIR) + "/logs/n2k/" + name;
}

struct Decoded {
    std::uint32_t pgn;
    std::vector<std::string> texts; // by field position in the walk
    std::uint32_t fields;
};

// Walks every field of every message over a heap copy of exactly the payload's size, so that
// the sanitizer build catches any read beyond it.
std::vector<Decoded> decodeAll(const std::vector<n2klog::Message>& messages)
{
    std::vector<Decoded> out;
    out.reserve(messages.size());
    for (const n2klog::Message& m : messages) {
        const std::size_t length = m.data.size();
        std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[length]);
        std::copy(m.data.begin(), m.data.end(), exact.get());
        Decoded d { m.pgn, {}, 0 };
        n2kwalk::walk(m.pgn, exact.get(), static_cast<std::uint32_t>(length), [&](const n2kwalk::Field& f) {
            d.texts.push_back(n2kwalk::fieldText(f, exact.get(), static_cast<std::uint32_t>(length)));
            ++d.fields;
        });
        out.push_back(std::move(d));
    }
    return out;
}

const Decoded& firstOf(const std::vector<Decoded>& decoded, std::uint32_t pgn)
{
    for (const Decoded& d : decoded)
        if (d.pgn == pgn)
            return d;
    ADD_FAILURE() << "no message of PGN " << pgn;
    static const Decoded none {};
    return none;
}

std::size_t countOf(const std::vector<n2klog::Message>& messages, std::uint32_t pgn)
{
    std::size_t n = 0;
    for (const n2klog::Message& m : messages)
        n += m.pgn == pgn;
    return n;
}

std::string textAt(const Decoded& d, std::size_t field)
{
    return field < d.texts.size() ? d.texts[field] : std::string("<no field>");
}

TEST(RealTraffic, EveryLogDecodesWithinItsPayloads)
{
    const std::pair<const char*, bool> logs[] = {
        { "candumpSample1.txt", false },
        { "candumpSample3.txt", false },
        { "candump-fast.txt", false },
        { "ais-over-n2k-candump.log", false },
        { "susteranna2020.raw", false },
        { "sample-fast.raw", true },
    };
    for (const auto& [name, rawFrames] : logs) {
        const std::vector<n2klog::Message> messages = n2klog::readLog(logPath(name), rawFrames);
        ASSERT_FALSE(messages.empty()) << name;
        for (const Decoded& d : decodeAll(messages))
            EXPECT_GE(d.fields, 1u) << name << ": PGN " << d.pgn; // every message has a first field
    }
}

TEST(RealTraffic, FastPacketsAreReassembledIntoWholeMessages)
{
    const auto fast = n2klog::readLog(logPath("candump-fast.txt"));
    EXPECT_EQ(countOf(fast, 127489), 5u);
    for (const n2klog::Message& m : fast)
        EXPECT_EQ(m.data.size(), 26u);
    EXPECT_EQ(countOf(n2klog::readLog(logPath("candumpSample1.txt")), 129029), 97u);
    EXPECT_EQ(countOf(n2klog::readLog(logPath("ais-over-n2k-candump.log")), 129038), 124u);
    const auto unlock = n2klog::readLog(logPath("sample-fast.raw"), true);
    ASSERT_FALSE(unlock.empty());
    EXPECT_EQ(unlock.front().pgn, 130817u);
}

TEST(RealTraffic, PositionAndWindOfAPlainTextLog)
{
    const auto decoded = decodeAll(n2klog::readLog(logPath("susteranna2020.raw")));
    const Decoded& position = firstOf(decoded, 129025); // c9 de b1 1f 52 2d 3d 03
    EXPECT_EQ(textAt(position, 0), "53\xB0 10.503606' N");
    EXPECT_EQ(textAt(position, 1), "05\xB0 26.045676' E");
    const Decoded& wind = firstOf(decoded, 130306); // b7 3a 04 28 9e fa ff ff
    EXPECT_EQ(textAt(wind, 0), "183");
    EXPECT_EQ(textAt(wind, 1), "10.82 Metre per second");
    EXPECT_EQ(textAt(wind, 2), "4.0488 Radians");
    EXPECT_EQ(textAt(wind, 3), "2 (Apparent)");
}

TEST(RealTraffic, EngineParametersOfAFastPacketLog)
{
    const auto decoded = decodeAll(n2klog::readLog(logPath("candump-fast.txt")));
    const Decoded& engine = firstOf(decoded, 127489);
    EXPECT_EQ(textAt(engine, 1), "171900 Pascal"); // oil pressure, 1719 x 100 Pa
    EXPECT_EQ(textAt(engine, 2), "343.1 Kelvin"); // oil temperature
    EXPECT_EQ(textAt(engine, 3), "343.15 Kelvin"); // coolant temperature
    EXPECT_EQ(textAt(engine, 4), "12.10 Volt"); // alternator
    EXPECT_EQ(textAt(engine, 5), "3.8 Litre per hour");
    EXPECT_EQ(textAt(engine, 6), "170:36:00"); // 614160 s of engine hours
    EXPECT_EQ(textAt(engine, 8), "655000 Pascal"); // fuel pressure, 655 x 1000 Pa
    EXPECT_EQ(textAt(engine, 12), "Data not available"); // 0x7F of a signed byte
}

TEST(RealTraffic, GnssPositionHeadingAndAisReports)
{
    const auto gnss = decodeAll(n2klog::readLog(logPath("candumpSample1.txt")));
    const Decoded& fix = firstOf(gnss, 129029);
    EXPECT_EQ(textAt(fix, 1), "01/03/2013");
    EXPECT_EQ(textAt(fix, 2), "19:28:16");
    EXPECT_EQ(textAt(fix, 3), "42\xB0 29.805215' N");
    EXPECT_EQ(textAt(fix, 4), "71\xB0 35.020628' W");
    EXPECT_EQ(textAt(fix, 5), "86.504058 Metre");

    const auto heading = decodeAll(n2klog::readLog(logPath("candumpSample3.txt")));
    const Decoded& vessel = firstOf(heading, 127250); // ff 72 5a ff 7f ff 7f fd
    EXPECT_EQ(textAt(vessel, 1), "2.3154 Radians");
    EXPECT_EQ(textAt(vessel, 2), "Data not available");
    EXPECT_EQ(textAt(vessel, 4), "1 (Magnetic)");

    const auto ais = decodeAll(n2klog::readLog(logPath("ais-over-n2k-candump.log")));
    const Decoded& report = firstOf(ais, 129038);
    EXPECT_EQ(textAt(report, 2), "239793800");
    EXPECT_EQ(textAt(report, 3), "23\xB0 01.362336' E");
    EXPECT_EQ(textAt(report, 4), "37\xB0 55.149888' N");
    EXPECT_EQ(textAt(report, 8), "Data not available"); // COG 0xFFFF
    EXPECT_EQ(textAt(report, 12), "2.0245 Radians");
}

TEST(RealTraffic, ProductInformationTextsAndProprietaryHeaders)
{
    const auto decoded = decodeAll(n2klog::readLog(logPath("susteranna2020.raw")));
    const Decoded& product = firstOf(decoded, 126996);
    ASSERT_GE(product.texts.size(), 3u);
    EXPECT_EQ(product.texts[2].rfind("H5000", 0), 0u) << product.texts[2]; // model id
    const Decoded& proprietary = firstOf(decoded, 65280); // 13 99 ...: code 0x113, marine
    EXPECT_EQ(textAt(proprietary, 0), std::string(LibN2K_manufacturerName(275)) + " (275)");
    EXPECT_EQ(textAt(proprietary, 2), "4 (Marine)");
}

} // namespace

} // namespace real_traffic_decode_test_cases
