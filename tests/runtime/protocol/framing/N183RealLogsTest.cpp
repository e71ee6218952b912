/*
 * Replays recorded logs through the N183 deserialiser in many chunk sizes and checks that every
 * sentence arrives once, in order and without errors. The expected containers are computed from
 * the log by a simple line splitter that shares no code with the reader. They are worked out once
 * per log, and an observer then compares each delivery with its place in that list.
 */
#include "runtime/protocol/framing/n183/N183Deserialiser.h"

#include "FramingTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace n183_real_logs_test_cases {

using namespace framing_test;

namespace {

// A file that cannot be opened gives an empty result and no error; the callers' checks on the
// expected count turn that into a failure. Binary mode keeps CR LF as it is in the file.
Bytes readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The containers a correct reader delivers for a log of one sentence per line, worked out
// here without the reader: text from the start character up to the "*", whose two digits
// must be the XOR of the characters between.
std::vector<Bytes> expectedContainers(const Bytes& log)
{
    // This relies on the logs having the start character in the first column. A line without a
    // star is left out here although the reader would deliver it, so such a sentence in a log
    // would make the counts differ.
    std::vector<Bytes> out;
    std::size_t lineStart = 0;
    while (lineStart < log.size()) {
        std::size_t lineEnd = lineStart;
        while (lineEnd < log.size() && log[lineEnd] != '\n')
            ++lineEnd;
        const std::string line(log.begin() + lineStart, log.begin() + lineEnd);
        lineStart = lineEnd + 1;
        const std::size_t star = line.find('*');
        if (line.empty() || star == std::string::npos)
            continue;
        std::uint8_t x = 0;
        for (std::size_t i = 1; i < star; ++i)
            x ^= static_cast<std::uint8_t>(line[i]);
        EXPECT_EQ(x, std::stoul(line.substr(star + 1, 2), nullptr, 16)) << line;
        // The star's index is also the text length, as the text starts at index 0: in
        // "$GPXXX,1*52" both are 8.
        out.push_back(Bytes { 0x9D, static_cast<std::uint8_t>(star) } + text(line.substr(0, star)));
    }
    return out;
}

// Checks each delivery against the expected sequence without keeping copies.
struct Checker : CommonLib::IDeserialiserObserver {
    explicit Checker(const std::vector<Bytes>& expected)
        : expected(expected)
    {
    }
    // Held by reference, so the list must outlive the checker.
    const std::vector<Bytes>& expected;
    std::size_t delivered = 0;
    std::size_t wrong = 0;
    std::size_t errors = 0;
    void onDeserialiseError(int) override { ++errors; }
    void onRaw(const ByteZoz*) override { }
    void onMessage(ByteZoz* m, std::uint8_t, bool) override
    {
        // The bounds test comes first so that a surplus delivery counts as wrong and does not
        // index past the end.
        if (delivered >= expected.size() || bytesOf(m) != expected[delivered])
            ++wrong;
        ++delivered;
    }
};

void checkChunkSizes(const std::string& name, const Bytes& log, const std::vector<std::size_t>& sizes)
{
    const std::vector<Bytes> expected = expectedContainers(log);
    // Without this, a missing log would pass with nothing expected and nothing delivered.
    ASSERT_FALSE(expected.empty()) << name;
    for (std::size_t size : sizes) {
        CommonLib::N183Deserialiser d;
        Checker checker(expected);
        d.addObserver(&checker);
        feedInChunks(d, log, { size });
        ASSERT_EQ(checker.delivered, expected.size()) << name << ", chunks of " << size;
        ASSERT_EQ(checker.wrong, 0u) << name << ", chunks of " << size;
        ASSERT_EQ(checker.errors, 0u) << name << ", chunks of " << size;
    }
}

} // namespace

TEST(N183RealLogs, EverySentenceOfTheAisExamplesArrivesOnceInChunksOfEverySize)
{
    // Lines end in a bare LF and carry receiver fields after the checksum.
    const Bytes log = readFile(std::string(QUOR_DATA_DIR) + "/ais/typeexamples.nmea");
    // Guards against a changed or missing file before the long loop below.
    ASSERT_EQ(expectedContainers(log).size(), 26u);
    std::vector<std::size_t> sizes;
    for (std::size_t size = 1; size <= log.size(); ++size)
        sizes.push_back(size);
    checkChunkSizes("typeexamples.nmea", log, sizes);
}

TEST(N183RealLogs, EverySentenceOfTheRecordedLogsArrivesOnce)
{
    std::vector<std::size_t> sizes;
    for (std::size_t size = 1; size <= 100; ++size)
        sizes.push_back(size);
    // feedInChunks cuts the last chunk to what is left, so a size beyond the log's length simply
    // gives one read.
    for (std::size_t size : { 127u, 256u, 1000u, 4093u, 65536u, 1000000u })
        sizes.push_back(size);
    for (const char* file : { "ais-gps-merrimac.log", "converted-merrimac.log", "instruments-plaka.log" }) {
        const Bytes log = readFile(std::string(QUOR_DATA_DIR) + "/logs/n0183/" + file);
        // A failed ASSERT inside leaves only that function, so the remaining logs are still
        // checked.
        checkChunkSizes(file, log, sizes);
    }
}

} // namespace n183_real_logs_test_cases
