/*
 * Checks how a recorded log is split into runs of traffic bytes, each with a time stamp, and what
 * that costs in memory. The tests build logs by hand from escaped data and from elements that open
 * with 1B 01 and close with 1B 0A, load them from memory or from a temporary file, and compare the
 * runs read back. Both ways of loading must give the same runs and stamps. One test takes its log
 * from the writer instead, and a separate table test covers the mapping of message variants to
 * groups.
 */
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/tables/GridCellTraits.h"
#include "common/tables/IGrid.h"
#include "common/tables/IGridTable.h"
#include "common/ticks/TickCounter.h"
#include "runtime/protocol/SystemTicks.h"
#include "runtime/protocol/ebl/BDT_Deserialise.h"
#include "runtime/protocol/ebl/EBLDoc.h"
#include "runtime/core/ebl/EblFile.h"
#include "runtime/protocol/ebl/MsgVariantToGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ebl_doc_test_cases {

using namespace QuorKitLib;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The left side is taken by value, so a caller that moves its buffer in appends to the same
// storage. The loops below that build logs of many megabytes rely on this to avoid copying the
// whole log each round.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A time element as the writer lays it out (value escaped like data).
Bytes timeElement(std::uint64_t value)
{
    // 1B 01 opens an element and 03 is its type. With eight value bytes and the closing pair the
    // element takes 13 bytes, plus one for each value byte that needs escaping.
    Bytes out { 0x1B, 0x01, 0x03 };
    for (int i = 0; i < 8; ++i) {
        // The value goes low byte first. A byte equal to 1B is written twice, or the reader would
        // take it for the start of an escape pair: the time 27 begins 1B 1B 00.
        const std::uint8_t byte = static_cast<std::uint8_t>(value >> (8 * i));
        out.push_back(byte);
        if (byte == 0x1B)
            out.push_back(byte);
    }
    return out + Bytes { 0x1B, 0x0A };
}

// Neither the type nor the payload is escaped here, so the type must not be 1B.
Bytes element32(std::uint8_t type)
{
    return { 0x1B, 0x01, type, 0xEA, 0x03, 0x00, 0x00, 0x1B, 0x0A };
}

// Copies the bytes out of the document, so the result can be compared after the document has been
// loaded again.
std::vector<Bytes> payloads(const EBLDoc& doc)
{
    std::vector<Bytes> out;
    for (auto it = doc.begin(); it != doc.end(); ++it)
        out.emplace_back(it->data(), it->data() + it->length());
    return out;
}

// Hands back the same document so that a load can sit inside another call. The code from
// loadBytes() is dropped, and a test that needs it calls loadBytes() itself.
EBLDoc& loaded(EBLDoc& doc, const Bytes& bytes)
{
    doc.loadBytes(bytes.data(), bytes.size());
    return doc;
}

// The process id keeps test processes running side by side from sharing a file. Only the path is
// made here, not the file.
std::filesystem::path tempFile(const std::string& name)
{
    return std::filesystem::temp_directory_path() / ("ebl_doc_test_" + std::to_string(::getpid()) + "_" + name);
}

} // namespace

// Elements give no run of their own; they end the run before them, and the next traffic byte
// starts a new one. An escape followed by neither a second escape nor an element start is dropped
// and the byte after it kept, so 1B 42 43 gives 42 43.
TEST(EblByteReader, EscapeSequencesGiveTheTrafficBytes)
{
    struct Case {
        const char* what;
        Bytes file;
        std::vector<Bytes> runs;
    };
    const std::vector<Case> cases = {
        { "doubled escape is one data byte", { 0x41, 0x1B, 0x1B, 0x42 }, { { 0x41, 0x1B, 0x42 } } },
        { "element end outside an element is data", { 0x1B, 0x0A, 0x41 }, { { 0x0A, 0x41 } } },
        { "escape before another byte is dropped", { 0x1B, 0x42, 0x43 }, { { 0x42, 0x43 } } },
        { "unknown element separates runs", Bytes { 0x41 } + element32(0x07) + Bytes { 0x42 }, { { 0x41 }, { 0x42 } } },
        // 1B 41 abandons the open element: its tail and end pair are traffic.
        { "bad escape inside an element abandons it", { 0x41, 0x1B, 0x01, 0x03, 0x1B, 0x41, 0x42 },
            { { 0x41 }, { 0x41, 0x42 } } },
        { "start inside an element begins a new one",
            Bytes { 0x41, 0x1B, 0x01, 0x05, 0x07 } + element32(0x06) + Bytes { 0x43 }, { { 0x41 }, { 0x43 } } },
        { "file ending with a time element adds nothing", Bytes { 0x41 } + timeElement(5), { { 0x41 } } },
        { "trailing lone escape is dropped", { 0x41, 0x1B }, { { 0x41 } } },
    };
    for (const Case& c : cases) {
        EBLDoc doc;
        EXPECT_EQ(payloads(loaded(doc, c.file)), c.runs) << c.what;
    }
}

TEST(EblByteReader, ElementLongerThanTheBufferIsAbandoned)
{
    // Room for four element bytes, then the escape, start and end codes.
    BDT_Deserialise reader(4, 0x1B, 0x01, 0x0A);
    for (std::uint8_t b : Bytes { 0x1B, 0x01, 1, 2, 3, 4 })
        reader.feed(b);
    // Four bytes fill the buffer and the element is still open. The fifth abandons it yet is
    // itself reported as an element byte; traffic resumes with the sixth.
    EXPECT_TRUE(reader.inElement());
    EXPECT_EQ(reader.feed(5), BDT_Deserialise::ElementByte);
    EXPECT_FALSE(reader.inElement());
    EXPECT_EQ(reader.feed(6), BDT_Deserialise::DataByte);
}

TEST(EblDocTimes, RunsCarryTheLastAcceptedTime)
{
    // Gives five runs: 10, 20, 30, 31 and 40. The sequence starts again at 1 with each accepted
    // time and counts the runs under it, so 30, 31 and 40 get 1, 2 and 3 because the earlier time
    // 15000000 does not restart it.
    const Bytes file = Bytes { 0x10 } // before any time: not valid
        + timeElement(10000000) + Bytes { 0x20 } //
        + timeElement(20000000) + Bytes { 0x30 } + element32(5) + Bytes { 0x31 } + element32(6) //
        + timeElement(15000000) + Bytes { 0x40 }; // earlier: ignored, sequence goes on
    EBLDoc doc;
    loaded(doc, file);
    ASSERT_EQ(doc.size(), 5u);
    struct Expect {
        std::uint64_t time;
        std::uint16_t sequence;
        bool valid;
        std::uint32_t colour;
    };
    // The colour follows the stamp: one for a run without a valid time, one for the first run of a
    // time and one for later runs sharing that time.
    const Expect expected[] = {
        { 0, 1, false, 0x0000FF },
        { 10000000, 1, true, 0x008000 },
        { 20000000, 1, true, 0x008000 },
        { 20000000, 2, true, 0x00C0C0 },
        { 20000000, 3, true, 0x00C0C0 },
    };
    auto it = doc.begin();
    for (const Expect& e : expected) {
        EXPECT_EQ(it->timestamp(), e.time);
        EXPECT_EQ(it->timeStamp().sequence, e.sequence);
        EXPECT_EQ(it->timeStamp().valid, e.valid);
        CommonLib::GridCellTraits traits;
        EXPECT_TRUE(it->toElement()->cellTraits(0, "Timestamp", traits));
        EXPECT_EQ(traits.textColour, e.colour);
        EXPECT_FALSE(it->toElement()->cellTraits(0, "Data", traits));
        ++it;
    }
}

TEST(EblDocTimes, TimesOfTheHighHalfAreNotRefused)
{
    // A signed difference would call 2^63 + 1 earlier than 5.
    EBLTimeStamp stamp;
    EXPECT_EQ(stamp.setTime(5, true), 0);
    EXPECT_EQ(stamp.setTime((1ull << 63) + 1, true), 0);
    EXPECT_EQ(stamp.time, (1ull << 63) + 1);
    // A return of 1 means the time was earlier than the one held and the stamp was left as it was;
    // 0 means it was taken.
    EXPECT_EQ(stamp.setTime(6, true), 1);
    EXPECT_EQ(stamp.time, (1ull << 63) + 1);
}

TEST(EblDocRuns, LongRunIsKeptWhole)
{
    Bytes run(100000);
    // 27 is 1B, so that value is replaced and the run can go into the log unescaped. The period of
    // 251 has no common factor with block sizes that are powers of two, so a dropped or repeated
    // block would shift the pattern.
    for (std::size_t i = 0; i < run.size(); ++i)
        run[i] = static_cast<std::uint8_t>(i % 251 == 27 ? 0x55 : i % 251); // no escape bytes
    EBLDoc doc;
    loaded(doc, timeElement(1) + run + timeElement(2) + Bytes { 0x01 });
    ASSERT_EQ(doc.size(), 2u);
    EXPECT_EQ(payloads(doc)[0], run);
}

TEST(EblDocMemory, TinyRunsTakeAFewBytesEachAndTooBigIsRefused)
{
    // The densest log there is: one traffic byte between empty elements, five bytes a run; and
    // one with a time element before every byte.
    const Bytes tiny { 0x41, 0x1B, 0x01, 0x1B, 0x0A };
    Bytes dense, timed;
    for (std::uint32_t i = 0; i < 200000; ++i) {
        dense.insert(dense.end(), tiny.begin(), tiny.end());
        const Bytes time = timeElement(1000 + i);
        timed.insert(timed.end(), time.begin(), time.end());
        // These bytes lie between 0x20 and 0x5F and so need no escaping.
        timed.push_back(static_cast<std::uint8_t>(0x20 + i % 64));
    }
    for (const Bytes* file : { &dense, &timed }) {
        EBLDoc doc;
        loaded(doc, *file);
        ASSERT_EQ(doc.size(), 200000u);
        // For the dense log this allows ten bytes a run: 200000 runs of five bytes are 1000000
        // bytes of file and at most 2000000 of memory.
        EXPECT_LE(doc.memoryUsed(), 2 * file->size());
        const EBLRun last = *doc.iteratorAt(199999);
        ASSERT_EQ(last.length(), 1u);
        EXPECT_EQ(last.byteAt(0), file == &dense ? 0x41 : 0x20 + 199999 % 64);
        // The sequence has 16 bits and stops at 0xFFFF instead of wrapping. The dense log has no
        // time element to restart it, so 200000 runs go far past that; in the timed log every run
        // is the first of its time.
        EXPECT_EQ(last.timeStamp().sequence, file == &dense ? 0xFFFF : 1) << "counted on, then held";
    }

    // Refused before a byte is read.
    EBLDoc doc;
    loaded(doc, dense);
    // The size passed is far larger than the buffer, so the refusal has to come from the size
    // alone. The limit itself already counts as too big, and the runs of the load before are gone
    // afterwards.
    EXPECT_EQ(doc.loadBytes(dense.data(), EBLDoc::kMaxFileSize), QVN_ERR_FILE_TOO_BIG);
    EXPECT_EQ(doc.size(), 0u);
}

// Whether this process's peak resident memory can be measured: the peak is reset before a load
// and read after it (Linux 4.0 and later).
bool resetPeakMemory()
{
    std::ofstream clear("/proc/self/clear_refs");
    // Writing 5 to clear_refs sets the peak (VmHWM) back to the present resident size.
    clear << "5";
    // Closing flushes the write, so a refusal by the kernel shows in the stream's state before it
    // is tested.
    clear.close();
    return static_cast<bool>(clear);
}

// Finds a line such as "VmHWM:    2048 kB" and returns it in bytes, here 2097152. The colon stops
// a field from matching a longer name, and a field that is absent gives 0.
std::uint64_t statusBytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stoull(line.substr(field.size() + 1)) * 1024;
    return 0;
}

TEST(EblDocMemory, FileOfTinyTimedRunsLoadsWithinOneAndAHalfTimesItsSize)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's shadow and quarantine are no part of the reader's memory";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address sanitizer's shadow and quarantine are no part of the reader's memory";
#endif
#endif
    // The log that costs most per byte of file: a time element before every traffic byte. A
    // reader that holds the file while it builds the document, or grows its tables by doubling,
    // takes two to three times the file at its peak.
    Bytes timed;
    // The times rise by 10000 each round, so every one is accepted and starts its own run of one
    // byte.
    for (std::uint64_t t = 1; timed.size() < 48u * 1024 * 1024; ++t)
        timed = std::move(timed) + timeElement(t * 10000) + Bytes { 0x41 };
    const auto path = tempFile("timed.ebl");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(timed.data()), timed.size());
    const double fileBytes = static_cast<double>(timed.size());
    timed = {};

    EBLDoc doc;
    // Taken after the log has been built and written, so the test's own buffers count towards the
    // starting level and not towards the load. The peak has to be reset at this point for the same
    // reason.
    const std::uint64_t before = statusBytes("VmRSS");
    if (!resetPeakMemory())
        GTEST_SKIP() << "the peak resident memory cannot be reset here";
    ASSERT_EQ(doc.load(path.string()), 0);
    const std::uint64_t peak = statusBytes("VmHWM");
    std::filesystem::remove(path);
    ASSERT_GT(doc.size(), 3000000u);
    EXPECT_LE(doc.memoryUsed(), 1.4 * fileBytes);
    // The smaller of the two is subtracted because an unsigned difference would wrap to a huge
    // number if the peak were below the starting level.
    EXPECT_LE(static_cast<double>(peak - std::min(peak, before)), 1.5 * fileBytes);
}

TEST(EblDocLoad, FileReadInChunksGivesTheRunsOfTheBytesInMemory)
{
    // Several chunks of the file reader long, with escapes, elements and long runs falling across
    // the chunks' borders.
    Bytes file;
    for (std::uint32_t i = 0; file.size() < 3u * 1024 * 1024 + 17; ++i) {
        Bytes run(1 + (i * 7919) % 3000);
        // Stepping by 13 passes through all 256 byte values in 256 steps, so longer runs are sure
        // to hold bytes that need escaping.
        for (std::size_t k = 0; k < run.size(); ++k)
            run[k] = static_cast<std::uint8_t>(k * 13 + i);
        // A time follows every third run and a plain element the others, so the sequences to
        // compare go through 1, 2 and 3 under one time.
        const Bytes time = i % 3 == 0 ? timeElement(1000 + i / 3) : element32(5);
        for (std::uint8_t byte : run) {
            file.push_back(byte);
            if (byte == 0x1B)
                file.push_back(byte);
        }
        file = std::move(file) + time;
    }
    const auto path = tempFile("chunks.ebl");
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
    EBLDoc fromFile;
    ASSERT_EQ(fromFile.load(path.string()), 0);
    std::filesystem::remove(path);
    EBLDoc fromMemory;
    loaded(fromMemory, file);

    // Makes sure the comparison covers many runs and does not pass on two nearly empty documents.
    ASSERT_GT(fromMemory.size(), 2000u);
    ASSERT_EQ(fromFile.size(), fromMemory.size());
    EXPECT_EQ(payloads(fromFile), payloads(fromMemory));
    for (std::uint32_t i = 0; i < fromFile.size(); ++i) {
        const EBLTimeStamp a = fromFile.runAt(i).timeStamp();
        const EBLTimeStamp b = fromMemory.runAt(i).timeStamp();
        ASSERT_TRUE(a.time == b.time && a.sequence == b.sequence && a.valid == b.valid) << "run " << i;
    }
}

TEST(EblDocIterators, EmptyDocumentAndOutOfRangeIndexGiveTheNullElement)
{
    EBLDoc doc;
    // Elements alone leave no run, even with two valid times among them.
    loaded(doc, timeElement(1) + element32(1) + timeElement(2));
    EXPECT_EQ(doc.size(), 0u);
    EXPECT_TRUE(doc.begin() == doc.end());
    const auto at = doc.iteratorAt(0);
    // An iterator made from an index is not the end iterator, even in an empty document, but
    // reading either gives the null element. Test the element with isNull() when the index may be
    // out of range.
    EXPECT_TRUE(at != doc.end());
    EXPECT_TRUE((*at).isNull());
    EXPECT_EQ(at->length(), 0u);
    EXPECT_FALSE(at->timeStamp().valid);

    loaded(doc, Bytes { 0x41 });
    EXPECT_TRUE((*doc.iteratorAt(7)).isNull());
    EXPECT_TRUE((*doc.end()).isNull());
    EXPECT_FALSE((*doc.begin()).isNull());
    EXPECT_EQ(doc.iteratorAt(0)->byteAt(0), 0x41);
}

TEST(EblDocLoad, FileErrorsThrowAndLeaveTheDocumentEmpty)
{
    EBLDoc doc;
    // Starts with one run in the document, so the first failing load shows that the old content is
    // cleared. Unlike loadBytes(), load() reports these errors by throwing.
    loaded(doc, Bytes { 0x41 });
    const auto empty = tempFile("empty.ebl");
    std::ofstream(empty).close();
    const auto huge = tempFile("huge.ebl");
    std::ofstream(huge).close();
    std::filesystem::resize_file(huge, EBLDoc::kMaxFileSize); // sparse: costs no disk
    const struct {
        std::filesystem::path path;
        int code;
    } cases[] = { { tempFile("missing.ebl"), -198 }, { empty, -186 }, { huge, -180 } };
    for (const auto& c : cases) {
        try {
            doc.load(c.path.string());
            ADD_FAILURE() << c.path;
        } catch (const CommonLib::QuorErr& e) {
            EXPECT_EQ(e.code(), c.code) << c.path;
            EXPECT_EQ(e.where(), "FileChunks::open");
        }
        EXPECT_EQ(doc.size(), 0u);
    }
    std::filesystem::remove(empty);
    std::filesystem::remove(huge);
}

TEST(EblDocLoad, ReadsBackWhatTheWriterWrote)
{
    // The ticks are set by hand from here on, which makes the stamps in the written log
    // predictable.
    const TickSimulation time;
    const auto base = tempFile("roundtrip");
    QCCompLib::EblFile writer("EblRxTest");
    QCCompLib::setSystemTicks(1000);
    ASSERT_EQ(writer.open(base.string().c_str()), 0);
    // Holds a 1B, so the writer has to escape it and the reader to undo that for the frame to come
    // back the same.
    const Bytes frame1 { 0x10, 0x02, 0x1B, 0x41, 0x10, 0x03 };
    const Bytes frame2 { 0x10, 0x02, 0x42, 0x10, 0x03 };
    for (std::uint8_t b : frame1)
        writer.writeByte(b);
    // The new tick makes the writer put a time element before the second frame, which splits it
    // from the first.
    QCCompLib::setSystemTicks(1001);
    for (std::uint8_t b : frame2)
        writer.writeByte(b);
    // A block becomes a run of its own although the tick has not moved: it keeps the time of the
    // run before and gets sequence 2.
    writer.writeBlock(frame2.data(), frame2.size());
    writer.close();

    EBLDoc doc;
    ASSERT_EQ(doc.load(base.string() + ".ebl"), 0);
    EXPECT_EQ(payloads(doc), (std::vector<Bytes> { frame1, frame2, frame2 }));
    auto it = doc.begin();
    // One tick is 10000 units of the stamp, so tick 1000 reads back as 10000000.
    EXPECT_EQ(it->timestamp(), 1000u * 10000u);
    ++it;
    EXPECT_EQ(it->timestamp(), 1001u * 10000u);
    EXPECT_EQ(it->timeStamp().sequence, 1u);
    ++it;
    EXPECT_EQ(it->timeStamp().sequence, 2u);
    std::filesystem::remove(base.string() + ".ebl");
}

TEST(MsgVariantToGroupTest, MapsTheTableAndRejectsOthers)
{
    // Two variants may share a group, as 0x0304 and 0x0408 do, and the low byte can decide it:
    // 0x0601 gives 6 but 0x0600 gives 7.
    const std::pair<std::int32_t, std::int32_t> cases[] = { { 0x0000, 0 }, { 0x0100, 1 }, { 0x0203, 2 }, { 0x0304, 3 },
        { 0x0408, 3 }, { 0x0500, 4 }, { 0x0702, 5 }, { 0x0601, 6 }, { 0x0600, 7 } };
    for (const auto& [variant, group] : cases)
        EXPECT_EQ(MsgVariantToGroup(variant), group) << std::hex << variant;
    // Most of these differ from a known variant in the low byte alone, so a match on the high byte
    // would let them through.
    for (std::int32_t bad : { 0x0409, 0x0204, 0x0602, 0xFF00, -1 }) {
        try {
            MsgVariantToGroup(bad);
            ADD_FAILURE() << std::hex << bad;
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), "MsgVariantToGroup unrecognised variant");
        }
    }
}

} // namespace ebl_doc_test_cases
