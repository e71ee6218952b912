/*
 * Tests a log writer that stores a byte stream with marker elements mixed in, and a helper that
 * cuts a path into folder and file name. The fixture gives each test an empty folder and a tick
 * count of 0; a test then sets ticks, writes through an EblFile, closes it and compares the bytes
 * on disk with a hand-built expectation. Closing comes before any look at the file's contents or
 * the counters, because written bytes are buffered first and a thread takes them to disk. The last
 * log test uses a small parser instead of an exact expectation, since loss is allowed there.
 */
#include "runtime/core/ebl/EblFile.h"
#include "runtime/protocol/ebl/SplitPathAndFileName.h"

#include "../../protocol/framing/FramingTestSupport.h"
#include "common/errors/QVNErrorCode.h"
#include "common/ticks/TickCounter.h"
#include "runtime/protocol/SystemTicks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

using namespace framing_test;
using QCCompLib::EblFile;
using QCCompLib::setSystemTicks;
namespace fs = std::filesystem;

namespace {

// Elements share one frame: 1B 01, a type byte, the payload, then 1B 0A. These three types carry
// four payload bytes; the time element carries eight.
const Bytes kVersion = hex("1B 01 01 EA 03 00 00 1B 0A");
const Bytes kBlockBegin = hex("1B 01 05 EA 03 00 00 1B 0A");
const Bytes kBlockEnd = hex("1B 01 06 EA 03 00 00 1B 0A");

// Builds the expected time element: milliseconds times 10000 as eight bytes, lowest first. For
// 1000 ms the value is 0x989680, so the payload is 80 96 98 followed by five zero bytes.
Bytes timeElement(std::uint32_t ms)
{
    Bytes e = hex("1B 01 03");
    const std::uint64_t value = std::uint64_t { ms } * 10000;
    for (int i = 0; i < 8; ++i) {
        // A payload byte equal to ESC is doubled just as data is, so a reader cannot take it for
        // the start of the 1B 0A end mark.
        const auto b = static_cast<std::uint8_t>(value >> (8 * i));
        e.push_back(b);
        if (b == 0x1B)
            e.push_back(b);
    }
    return e + hex("1B 0A");
}

class EblFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and test name keep test processes running at the same time out of each
        // other's folders.
        folder = fs::temp_directory_path()
            / ("ebl-test-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a crashed run with the same process id may have left, since TearDown would
        // not have run then.
        fs::remove_all(folder);
        fs::create_directories(folder);
        setSystemTicks(0);
    }
    void TearDown() override { fs::remove_all(folder); }
    const TickSimulation time;

    std::string logName(const std::string& name = "log") const { return (folder / name).string(); }

    static Bytes contents(const std::string& path)
    {
        // Binary mode keeps line ends as they are. A file that cannot be opened reads as empty, so
        // a missing log shows up as a mismatch.
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    fs::path folder;
};

} // namespace

TEST_F(EblFileTest, EscapesDataAndStartsWithTimeAndVersion)
{
    {
        EblFile log("EblRxTest");
        ASSERT_EQ(log.open(logName("plain").c_str()), 0);
        const Bytes data = hex("10 02 1B 41 10 03");
        log.writeBytes(data.data(), data.size());
        log.close();
    }
    // At tick 0 there is no time to tell: only the version element leads.
    EXPECT_EQ(contents(logName("plain") + ".ebl"), kVersion + hex("10 02 1B 1B 41 10 03"));

    // With a nonzero tick the time appears twice: once ahead of the version element and again
    // ahead of the first data byte.
    setSystemTicks(1000);
    EblFile log("EblRxTest");
    ASSERT_EQ(log.open(logName("first").c_str()), 0);
    log.writeByte(0x24);
    log.close();
    EXPECT_EQ(contents(logName("first") + ".ebl"), timeElement(1000) + kVersion + timeElement(1000) + hex("24"));
}

TEST_F(EblFileTest, PlacesTimeElementsAtSentenceStartsFrameEndsAndEvery500Bytes)
{
    // Each write call pair: bytes at tick 1000, then bytes after the tick moved to 1001.
    struct Case {
        const char* name;
        std::string first;
        std::string then;
        bool timeBeforeThen;
    };
    // The last two rows pin the limit exactly: after 502 bytes the next byte gets a time element,
    // after 501 it does not. In the doubled DLE row, 10 10 stands for one data byte, so the 03
    // after it ends nothing.
    const Case cases[] = {
        { "sentence start after a line end", "A\n", "$B", true },
        { "encapsulation start after a line end", "A\n", "!B", true },
        { "sentence start not after a line end", "A", "$B", false },
        { "byte after a frame end", "\x10\x03", "U", true },
        { "doubled DLE then ETX is no frame end", "\x10\x10\x03", "U", false },
        { "502 bytes since the last time element", "A" + std::string(501, 'x'), "y", true },
        { "501 bytes since", "A" + std::string(500, 'x'), "y", false },
    };
    // Both ways of writing must give the same file, so the state that spots line ends and frame
    // ends has to carry over from one call to the next.
    for (bool bytewise : { false, true }) {
        for (const Case& c : cases) {
            // Needed on each pass, because the previous one left the tick at 1001. The file name
            // is reused too, which works because opening truncates.
            setSystemTicks(1000);
            EblFile log("EblTxTest");
            ASSERT_EQ(log.open(logName("t").c_str()), 0);
            auto write = [&](const std::string& s) {
                if (bytewise) {
                    for (char ch : s)
                        log.writeByte(static_cast<std::uint8_t>(ch));
                } else {
                    log.writeBytes(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
                }
            };
            write(c.first);
            setSystemTicks(1001);
            write(c.then);
            log.close();
            // The case strings go in unescaped, so a new case must not contain 0x1B.
            const Bytes expected = timeElement(1000) + kVersion + timeElement(1000) + text(c.first)
                + (c.timeBeforeThen ? timeElement(1001) : Bytes {}) + text(c.then);
            EXPECT_EQ(contents(logName("t") + ".ebl"), expected) << c.name << (bytewise ? " (byte by byte)" : "");
        }
    }
}

TEST_F(EblFileTest, BracketsBlocks)
{
    setSystemTicks(1000);
    EblFile log("EblTxTest");
    ASSERT_EQ(log.open(logName().c_str()), 0);
    log.writeByte('A');
    const Bytes block = hex("01 1B 03");
    log.writeBlock(block.data(), block.size());
    log.close();
    EXPECT_EQ(contents(logName() + ".ebl"),
        timeElement(1000) + kVersion + timeElement(1000) + text("A") + kBlockBegin + hex("01 1B 1B 03") + kBlockEnd);
    // One byte plus a block of three. The doubled ESC, the block marks and the time elements are
    // not counted as accepted.
    EXPECT_EQ(log.bytesAccepted(), 4u);
}

TEST_F(EblFileTest, ChecksNamesAndCreatesPrivateFiles)
{
    EblFile log("EblRxTest");
    EXPECT_EQ(log.open(""), QVN_ERR_EBL_NAME_EMPTY);
    // Here "log" is a folder that does not exist yet. Padding brings the whole path to 250
    // characters, the longest accepted; the ".ebl" suffix then makes 254.
    const std::string base = logName() + "/";
    const std::string longest = base + std::string(250 - base.size(), 'n');
    EXPECT_EQ(log.open((longest + "n").c_str()), QVN_ERR_EBL_NAME_TOO_LONG);
    ASSERT_EQ(log.open(longest.c_str()), 0) << "the folder is created, one level deep";
    EXPECT_TRUE(log.isOpen());
    log.close();
    EXPECT_FALSE(log.isOpen());
    EXPECT_TRUE(fs::exists(longest + ".ebl"));
    EXPECT_EQ(fs::path(longest + ".ebl").filename().string().size() + base.size(), 254u);

    // A file left readable by others from before is made private when the log reuses it.
    const std::string reused = logName("reused");
    // The old text shows that opening truncates, and the explicit chmod makes the starting mode
    // independent of the umask.
    std::ofstream(reused + ".ebl") << "old";
    ::chmod((reused + ".ebl").c_str(), 0644);
    ASSERT_EQ(log.open(reused.c_str()), 0);
    log.close();
    struct stat st { };
    ASSERT_EQ(::stat((reused + ".ebl").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(contents(reused + ".ebl"), kVersion) << "reopening truncates";

    // Two missing folder levels end in an exception, whereas a target that is itself a directory
    // gives an error code and leaves the log closed.
    EXPECT_THROW(log.open((folder / "a" / "b" / "log").string().c_str()), fs::filesystem_error);
    fs::create_directory(folder / "taken.ebl");
    EXPECT_EQ(log.open((folder / "taken").string().c_str()), QVN_ERR_EBL_OPEN_FAILED);
    EXPECT_FALSE(log.isOpen());
}

TEST_F(EblFileTest, WritesWhileClosedAreIgnored)
{
    EblFile log("EblRxTest");
    const Bytes data = hex("01 02");
    log.writeBytes(data.data(), data.size());
    ASSERT_EQ(log.open(logName().c_str()), 0);
    log.close();
    log.writeBytes(data.data(), data.size());
    EXPECT_EQ(contents(logName() + ".ebl"), kVersion);
    EXPECT_EQ(log.bytesAccepted(), 0u);
}

TEST_F(EblFileTest, ReportsBytesTheFileDidNotTake)
{
    // A log whose file refuses every write: what was buffered is counted as lost.
    const std::string name = logName("full");
    // On Linux /dev/full opens normally but fails each write with "no space left", so the error
    // arises after open has succeeded.
    fs::create_symlink("/dev/full", name + ".ebl");
    EblFile log("EblRxTest");
    ASSERT_EQ(log.open(name.c_str()), 0);
    const Bytes data(1000, 0x55);
    log.writeBytes(data.data(), data.size());
    log.close();
    EXPECT_EQ(log.error(), QVN_ERR_EBL_WRITE_FAILED);
    // The lost count includes the log's own elements: 9 version bytes plus 1000 data bytes make
    // 1009. Tick 0 keeps time elements out, and 0x55 needs no doubling, so the sum is exact.
    EXPECT_EQ(log.bytesLost(), kVersion.size() + data.size());
    EXPECT_EQ(log.bytesWritten(), 0u);

    // A new log starts with a clean record.
    ASSERT_EQ(log.open(logName().c_str()), 0);
    log.writeBytes(data.data(), data.size());
    log.close();
    EXPECT_EQ(log.error(), 0);
    EXPECT_EQ(log.bytesLost(), 0u);
    EXPECT_EQ(log.bytesWritten(), kVersion.size() + data.size());
}

// Walks an .ebl byte stream: every ESC begins a doubled ESC or a whole element of a known
// type. Returns the number of data bytes, or -1 at the first flaw.
static long long dataBytesOfWellFormedLog(const Bytes& log)
{
    long long data = 0;
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i] != 0x1B) {
            ++data;
            continue;
        }
        if (i + 1 >= log.size())
            return -1;
        if (log[i + 1] == 0x1B) {
            ++data;
            ++i;
            continue;
        }
        if (log[i + 1] != 0x01 || i + 2 >= log.size())
            return -1;
        const std::uint8_t type = log[i + 2];
        // The payload size is worked out before the type is checked, but an unknown type returns
        // before the size is used.
        const std::size_t payload = type == 3 ? 8 : 4;
        if (type != 1 && type != 3 && type != 5 && type != 6)
            return -1;
        std::size_t j = i + 3;
        // n counts payload bytes after undoubling while j moves through the raw bytes, so a
        // doubled ESC advances j by two and n by one.
        for (std::size_t n = 0; n < payload; ++n, ++j) {
            if (j >= log.size())
                return -1;
            if (log[j] == 0x1B && (++j >= log.size() || log[j] != 0x1B))
                return -1;
        }
        if (j + 1 >= log.size() || log[j] != 0x1B || log[j + 1] != 0x0A)
            return -1;
        // Leaves i on the closing 0A, and the loop's own increment steps past it. For the version
        // element at 0, the end mark sits at 7 and 8, so the scan resumes at 9.
        i = j + 1;
    }
    return data;
}

TEST_F(EblFileTest, StaysWellFormedWhileTheWriterThreadDrainsIt)
{
    // Many buffers' worth, written as fast as possible while the thread takes them to disk;
    // whatever is lost, the log on disk has whole elements and accounts for every byte.
    EblFile log("EblRxTest");
    ASSERT_EQ(log.open(logName().c_str()), 0);
    Bytes chunk;
    for (int i = 0; i < 100; ++i)
        chunk = chunk + text("$IIVHW,,T,,M,06.11,N*51\r\n") + hex("10 02 1B 05 10 03");
    // Data alone comes to about eight buffers, before doubling and elements add more. Ticks start
    // at 1 because tick 0 would produce no time elements.
    for (std::uint32_t n = 0; n < 8 * EblFile::kBufferCapacity / chunk.size(); ++n) {
        setSystemTicks(n + 1);
        log.writeBytes(chunk.data(), chunk.size());
    }
    log.close();
    const Bytes written = contents(logName() + ".ebl");
    EXPECT_EQ(written.size(), log.bytesWritten());
    const long long data = dataBytesOfWellFormedLog(written);
    ASSERT_GE(data, 0) << "the log is not well formed";
    // Not an equality: bytes lost on the way were accepted but are missing from the file.
    EXPECT_LE(static_cast<std::uint64_t>(data), log.bytesAccepted());
    EXPECT_EQ(log.error(), log.bytesLost() == 0 ? 0 : QVN_ERR_EBL_WRITE_FAILED);
}

TEST(SplitPathAndFileName, CutsAtTheLastSeparator)
{
    struct Case {
        const char* path;
        const char* folder;
        const char* file;
        std::size_t result;
    };
    // The result is the file name's length plus one, as in 5 + 1 for "a.ebl", and 0 for an empty
    // path. In a path with a leading slash the backslash is an ordinary character, while
    // "a/b.ebl", lacking one, stays whole as a file name.
    const Case cases[] = {
        { "C:\\Logs\\a.ebl", "C:\\Logs", "a.ebl", 6 },
        { "/tmp/logs/b.rx.ebl", "/tmp/logs", "b.rx.ebl", 9 },
        { "/tmp/x\\y/c", "/tmp/x\\y", "c", 2 },
        { "a.ebl", "", "a.ebl", 6 },
        { "a/b.ebl", "", "a/b.ebl", 8 },
        { "", "", "", 0 },
    };
    for (const Case& c : cases) {
        char folder[256];
        char file[256];
        EXPECT_EQ(QCCompLib::SplitPathAndFileName(c.path, folder, sizeof folder, file, sizeof file), c.result)
            << c.path;
        EXPECT_STREQ(folder, c.folder) << c.path;
        EXPECT_STREQ(file, c.file) << c.path;
    }
    // Outputs are cut to their sizes.
    char folder[4];
    char file[4];
    // A size of 4 includes the terminating zero, so three characters of each part remain.
    QCCompLib::SplitPathAndFileName("/folder/file", folder, sizeof folder, file, sizeof file);
    EXPECT_STREQ(folder, "/fo");
    EXPECT_STREQ(file, "fil");
}
