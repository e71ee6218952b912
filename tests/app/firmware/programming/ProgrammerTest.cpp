/*
 * Runs a Programmer and its worker thread against the bootloader simulator and checks what a run
 * leaves behind: its result, the link state, the log lines and the simulated flash. Two recording
 * loggers collect lines from the test's thread and the worker, and can hold the worker at a line
 * to make an overlap of two runs certain. A finished run drops the end point, so a test that goes
 * on to another run with the same Programmer links again. The last two tests need no simulator.
 */
#include "app/firmware/programming/BootloaderLink.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"

#include <cstdarg>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace programmer_test_cases {

using namespace QuorKitLib;

namespace {

// Keeps (code, text) of every line from any thread; plain lines get code 0.
class LineLogger : public CommonLib::NullLogger {
public:
    void logf(int code, const char* format, ...) override
    {
        // vsnprintf cuts a longer line to 511 characters and still ends it with a null. Formatting
        // happens before the lock is taken.
        char text[512];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text, sizeof text, format, arguments);
        va_end(arguments);
        add(code, text);
    }
    void logText(std::string text) override { add(0, text); }
    void logRow(int code, std::string text, std::string) override { add(code, text); }

    bool has(int code, const std::string& text)
    {
        std::lock_guard lock(m_lock);
        // rfind with position 0 matches only at the start of the line, so a test may leave out a
        // line's variable tail.
        for (const auto& line : m_lines)
            if (line.first == code && line.second.rfind(text, 0) == 0)
                return true;
        return false;
    }
    // Returns a copy, as another thread may add a line and move the stored ones. While a worker
    // runs, the answer may be out of date at once.
    std::string last()
    {
        std::lock_guard lock(m_lock);
        return m_lines.empty() ? std::string() : m_lines.back().second;
    }
    // From here until release(), a line from any other thread than the caller's waits before it
    // is kept: a run's worker stops at its first line, however soon it would have ended.
    void holdOtherThreads()
    {
        std::lock_guard lock(m_lock);
        // The calling thread is let through, so it can go on logging while the others wait.
        m_holder = std::this_thread::get_id();
        m_holding = true;
    }
    void release()
    {
        std::lock_guard lock(m_lock);
        m_holding = false;
        m_released.notify_all();
    }

private:
    void add(int code, std::string text)
    {
        std::unique_lock lock(m_lock);
        // The wait gives up the lock, so has(), last() and the holder's own lines still work while
        // a worker is stopped here. The condition is tested under the lock, so a release that
        // comes before the wait is not missed.
        m_released.wait(lock, [this] { return !m_holding || std::this_thread::get_id() == m_holder; });
        m_lines.emplace_back(code, std::move(text));
    }
    std::mutex m_lock;
    std::condition_variable m_released;
    bool m_holding = false;
    std::thread::id m_holder;
    std::vector<std::pair<int, std::string>> m_lines;
};

class ProgrammerRuns : public BootloaderLink {
protected:
    void SetUp() override
    {
        BootloaderLink::SetUp();
        programmer.setEngineerLogger(engineer, "");
        programmer.setCustomerLogger(customer, "");
        // The reporters hold the loggers of the time of linking.
        relink();
    }

    std::shared_ptr<LineLogger> engineer = std::make_shared<LineLogger>();
    std::shared_ptr<LineLogger> customer = std::make_shared<LineLogger>();
};

TEST_F(ProgrammerRuns, ACompletedProgrammingEndsTheWorkerAndUnlinks)
{
    MemBlocks image;
    fillImage(image, { { 0, 3000 } });
    setImages(nullptr, &image);
    ASSERT_TRUE(programmer.programProductFirmware(true));
    expectFlashHolds(image);
    // The worker's last line is read below, so the thread has to be over first.
    programmer.join();
    EXPECT_FALSE(programmer.isRunning());
    EXPECT_FALSE(programmer.isConnected());
    EXPECT_EQ(engineer->last(), "Programmer::Thread > Stopped");
    // The end point went with the worker: nothing reaches a protocol until linked again.
    try {
        programmer.connect(false);
        FAIL() << "connect without a link";
    } catch (const CommonLib::QuorErr& error) {
        EXPECT_EQ(error.code(), QVN_ERR_PRG_NOT_LINKED);
    }
}

TEST_F(ProgrammerRuns, AnOperationNeedingTheProductImageIsRefusedWithoutStartingTheWorker)
{
    // One refused operation with the text expected in each log. The engineer's names the method,
    // the customer's does not.
    struct Case {
        const char* name;
        std::function<bool()> operation;
        const char* engineerText;
        const char* customerText;
    };
    MemBlocks target;
    const Case cases[] = {
        { "program", [&] { return programmer.programProductFirmware(true); },
            "Programmer::programProductFirmware > Product Firmware MemBlocks not available/invalid",
            "Programmer> Cannot Program Main App as firmware data not available/invalid" },
        { "write", [&] { return programmer.writeProductFirmware(true); },
            "Programmer::writeProductFirmware > Product Firmware MemBlocks not available/invalid",
            "Programmer> Cannot Write Product Firmware as firmware data not available/invalid" },
        { "read", [&] { return programmer.readProductFirmware(true, &target); },
            "Programmer::readProductFirmware > Product Firmware MemBlocks not available/invalid",
            "Programmer> Cannot Read Product Firmware as firmware data not available/invalid" },
    };
    // No image has been set. A refusal starts no worker and so keeps the link, which lets all
    // three cases share one loop without linking again.
    for (const Case& c : cases) {
        EXPECT_FALSE(c.operation()) << c.name;
        EXPECT_TRUE(engineer->has(-2299, c.engineerText)) << c.name;
        EXPECT_TRUE(customer->has(-2299, c.customerText)) << c.name;
        EXPECT_FALSE(programmer.isRunning()) << c.name;
    }
}

TEST_F(ProgrammerRuns, ASecondRunWhileOneIsUnderWayIsRefused)
{
    // The first run's worker waits at its first line until the second run has been asked for.
    engineer->holdOtherThreads();
    // A failed ASSERT returns from the test early. Without this guard the worker would stay held,
    // and the join in TearDown would never come back.
    struct Release {
        LineLogger& logger;
        ~Release() { logger.release(); }
    } release { *engineer };
    ASSERT_TRUE(programmer.setBootloaderSerialNumber(false, 0x01020304));
    // This call asks to wait, yet it comes back with the refusal while the first worker is still
    // held. Its log lines get through because they come from the holding thread.
    EXPECT_FALSE(programmer.setBootloaderHardwareId(true, 0x00040002));
    EXPECT_TRUE(engineer->has(0, "Programmer::setBootloaderHardwareId > Already in progress..."));
    EXPECT_TRUE(customer->has(0, "Programmer> Operation already in progress..."));
    // The first run goes on to its end.
    engineer->release();
    // The first run was started without waiting, so its end has to be polled for before the result
    // is read.
    ASSERT_TRUE(until([&] { return !programmer.isRunning(); }));
    EXPECT_EQ(programmer.lastRunResult(), 0);
    const auto block = bootloader->characterisation();
    // The serial number sits at offset 4 with its lowest byte first: 04 03 02 01 reads back as
    // 0x01020304.
    EXPECT_EQ(block[4] | block[5] << 8 | block[6] << 16 | block[7] << 24, 0x01020304);
}

TEST_F(ProgrammerRuns, ANullMacAddressIsSetAsEightZeroBytesAndLoggedAsNone)
{
    ASSERT_TRUE(programmer.setBootloaderMacAddress(true, nullptr));
    const auto block = bootloader->characterisation();
    // The address takes the eight bytes at offsets 28 to 35.
    EXPECT_EQ(BootloaderSimulator::Bytes(block.begin() + 28, block.begin() + 36), BootloaderSimulator::Bytes(8, 0));
    relink();
    // Whether the other values match does not matter here.
    programmer.checkBootloaderCharacterisation(true, 1234567, 0x00020001, 0, { 1, 1, 1900 }, { 0, 0, 0, 0, 0 }, nullptr);
    EXPECT_TRUE(engineer->has(0, "Programmer::cBC > Checking if Device's MAC Address is None"));
}

TEST_F(ProgrammerRuns, DirectRequestsWaitForTheConnectionAndNeedTheProductImage)
{
    // The call returns false for want of an image, but it has made the connection on the way, as
    // the next check shows.
    EXPECT_FALSE(programmer.eraseProductFirmware());
    EXPECT_TRUE(programmer.isConnected());
    EXPECT_TRUE(engineer->has(-2299, "Programmer::eraseProductFirmware > Product Firmware MemBlocks not available/invalid"));
    EXPECT_TRUE(customer->has(-2299, "Programmer> Cannot Erase Product Firmware as firmware data not available/invalid"));

    MemBlocks image;
    fillImage(image, { { 0, 3000 } });
    // A filled flash makes the later check count: 0xFF after 0x5A can only come from the erase.
    std::vector<std::uint8_t> old(3000, 0x5A);
    bootloader->preload(bootloader->mainAppAddress(), old);
    setImages(nullptr, &image);
    ASSERT_TRUE(programmer.connect(true));
    ASSERT_TRUE(programmer.eraseProductFirmware());
    // A true return says the erase was asked for, not that it is done, so completion is polled
    // for.
    ASSERT_TRUE(until([&] { return programmer.isEraseComplete(); }));
    EXPECT_EQ(bootloader->flash(bootloader->mainAppAddress(), 3000), BootloaderSimulator::Bytes(3000, 0xFF));
    programmer.join();
    // The completed state does not outlive the worker: once it is joined, the same question gives
    // false.
    EXPECT_FALSE(programmer.isEraseComplete());
}

TEST_F(ProgrammerRuns, ConnectWithoutWaitingReportsABootloaderThatNeverAnswered)
{
    // The far end keeps quiet: no bootloader on the line.
    bootloader.reset();
    // Without waiting, true means only that the attempt is under way.
    EXPECT_TRUE(programmer.connect(false));
    EXPECT_TRUE(programmer.isRunning());
    EXPECT_FALSE(programmer.isConnected());
    // What the protocol does when it gives up on the connection.
    programmer.onTerminate(QVN_ERR_PRG_CANNOT_CONNECT);
    programmer.join();
    EXPECT_TRUE(customer->has(-2299, "Attempt to connect to Bootloader failed: no Bootloader answered!"));
    EXPECT_FALSE(programmer.isRunning());
}

TEST_F(ProgrammerRuns, DestroyingAProgrammerDuringARunStopsTheWorkerFirst)
{
    MemBlocks image;
    // Long enough to be caught in the middle: at 128 bytes a write, 20000 bytes would take 157
    // writes, and the test goes on after the fourth.
    fillImage(image, { { 0, 20000 } });
    FakeShelf localShelf;
    localShelf.put("product.quop", IProgrammingFile::kindMainApplication, &image);
    {
        // The inner block destroys this Programmer while its worker is writing. The shelf and the
        // image are declared outside it, so they are still there until the worker has stopped.
        Programmer local(localShelf.factory(), folder.path());
        local.linkEndpoint(endPoint);
        local.openProductFile("product.quop");
        local.characteriseProductFirmware({ 13, 12, 2026 }, { 3, 0, 0, 0, 0 }, 40, 0);
        ASSERT_TRUE(local.programProductFirmware(false));
        ASSERT_TRUE(until([&] { return bootloader->requestCount(0xA802) > 3; }));
    }
    // The end point is free for the next Programmer.
    setImages(nullptr, &image);
    // The interrupted run left part of the image behind. A full run over it has to end with the
    // whole image in flash.
    EXPECT_TRUE(programmer.programProductFirmware(true));
    expectFlashHolds(image);
}

TEST(ProgrammerIdle, JoinWithoutAWorkerReturnsAndStateReadsFalse)
{
    FakeShelf shelf;
    Programmer programmer(shelf.factory(), "");
    programmer.join();
    EXPECT_FALSE(programmer.isRunning());
    EXPECT_FALSE(programmer.isConnected());
    EXPECT_FALSE(programmer.isEraseComplete());
    try {
        // A missing link is thrown to the caller, unlike a missing image, which is logged and
        // returned as false.
        programmer.setBootloaderSerialNumber(true, 1);
        FAIL() << "a run without a link";
    } catch (const CommonLib::QuorErr& error) {
        EXPECT_EQ(error.code(), QVN_ERR_PRG_NOT_LINKED);
    }
}

TEST(ProgrammerTimes, FileTimesBreakDownIntoUtcDateAndTime)
{
    struct Case {
        // A file time counts steps of 100 ns from the start of 1601, and 116444736000000000 of
        // them reach 1970. The second case adds 1797131045 s, which is 20800 days and 11045 s, or
        // 03:04:05. Its last 6789999 steps are 678.9999 ms, cut and not rounded to 678 ms, which
        // spare1 holds as 678000 microseconds.
        std::uint64_t fileTime;
        CalendarDate date;
        ClockTime time;
        const char* text;
    };
    const Case cases[] = {
        { 116444736000000000ull, { 1, 1, 1970 }, { 0, 0, 0, 0, 0 }, "00:00:00.000" },
        // 2026-12-13 03:04:05.678
        { 116444736000000000ull + 1797131045ull * 10000000ull + 6789999ull, { 13, 12, 2026 }, { 3, 4, 5, 678000, 0 },
            "03:04:05.678" },
    };
    for (const Case& c : cases) {
        // No valid date or time has -1 in these fields, so one left unwritten would fail the
        // comparison.
        CalendarDate date { -1, -1, -1 };
        ClockTime time { -1, -1, -1, -1, -1 };
        fileTimeToDateTime(c.fileTime, date, time);
        EXPECT_EQ(std::make_tuple(date.day, date.month, date.year), std::make_tuple(c.date.day, c.date.month, c.date.year))
            << c.text;
        EXPECT_EQ(std::make_tuple(time.hours, time.minutes, time.seconds, time.spare1),
            std::make_tuple(c.time.hours, c.time.minutes, c.time.seconds, c.time.spare1))
            << c.text;
        EXPECT_EQ(formatFileTime(c.fileTime), c.text);
    }
    CalendarDate untouched { 7, 8, 2009 };
    ClockTime alsoUntouched { 1, 2, 3, 0, 0 };
    // Beyond the largest file time there is no calendar date.
    fileTimeToDateTime(0x8000000000000000ull, untouched, alsoUntouched);
    EXPECT_EQ(untouched.year, 2009);
    EXPECT_EQ(alsoUntouched.hours, 1);
    EXPECT_EQ(formatFileTime(0x8000000000000000ull), "Time Error");
}

} // namespace

} // namespace programmer_test_cases
