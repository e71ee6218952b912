/*
 * Runs the tasks that write and read a device's configuration database against a simulated
 * bootloader, and checks the outcome when replies are lost, short or missing. A test fills a
 * MemBlocks image or passes an empty one, sets its faults on the simulator, runs a task through
 * write() or read(), and then compares the returned code with the observer, the captured log and
 * the simulator's request counts. Faults must be set before the task starts, and settle() must
 * come before a count that an unanswered request could still change. The block size fixtures alter
 * the simulator's configuration before the base set-up runs.
 */
#include "app/firmware/dbtransfer/ProgramDBConfigTask.h"
#include "app/firmware/programming/BootloaderLink.h"
#include "common/errors/QVNErrorCode.h"
#include "common/fsm/FSMEvent.h"
#include "common/fsm/IFSMEventObserver.h"
#include "common/logging/ILogger.h"
#include "runtime/protocol/codec/ProgramDatabasePayloads.h"
#include "standards/database/DBImageFixture.h"

#include <cstdarg>
#include <cstdio>

namespace program_db_transfer_test_cases {

using namespace QuorKitLib;

namespace {

constexpr std::uint16_t kSetSector = 0xA400;
constexpr std::uint16_t kErase = 0xA401;
constexpr std::uint16_t kWrite = 0xA402;
constexpr std::uint16_t kFinalise = 0xA403;
constexpr std::uint16_t kRead = 0xA404;
constexpr std::uint32_t kSector = 0x100001;

class LineLogger : public CommonLib::NullLogger {
public:
    std::vector<std::pair<int, std::string>> lines;
    void logf(int code, const char* format, ...) override
    {
        // The buffer cuts a message at 511 characters, and count() compares whole lines, so a
        // longer expected text would not be found.
        char text[512];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text, sizeof text, format, arguments);
        va_end(arguments);
        lines.emplace_back(code, text);
    }
    void logText(std::string text) override { lines.emplace_back(0, text); }
    int count(const std::string& text) const
    {
        return static_cast<int>(std::count_if(
            lines.begin(), lines.end(), [&](const auto& line) { return line.second == text; }));
    }
};

// The last progress the machine told and the code of its completion.
class LastProgress : public CommonLib::IFSMEventObserver {
public:
    void onEvent(std::shared_ptr<CommonLib::FSMEvent> event) override
    {
        if (event->name() == "OnProgress") {
            progress = event->progress();
            progressMax = event->progressMax();
        } else if (event->name() == "OnComplete") {
            completion = event->code();
        }
    }
    int progress = -1;
    int progressMax = -1;
    // Starts at a non-zero code, so a test that expects 0 passes only if OnComplete really arrived
    // with 0.
    int completion = 1;
};

class ProgramDBTransfer : public BootloaderLink {
protected:
    BootloaderSimulator::Config bootloaderConfig() const override { return config; }

    // A gateway's configuration database as its builder lays it out, closed by its CRC word.
    static std::vector<std::uint8_t> gatewayDatabase()
    {
        TestImage database;
        database.writeGateway("Transfer test gateway");
        std::vector<std::uint8_t> bytes;
        // EXPECT is used because a fatal ASSERT returns without a value, which a function that
        // returns a vector cannot do.
        EXPECT_EQ(database.serialise(static_cast<int>(StandardsLib::kDBFlashSize), bytes), 0);
        return bytes;
    }

    int write(MemBlocks& image)
    {
        WriteProgramDBConfigTask task(endPoint, &observer, nullptr, log, kSector, &image, 0, false, false);
        return task.execute();
    }
    int read(MemBlocks& image)
    {
        ReadProgramDBConfigTask task(endPoint, &observer, nullptr, log, kSector, &image, false);
        return task.execute();
    }
    // Returns once the bootloader has taken every request sent so far, the last unanswered one
    // too: it answers in order, so the answer to one more request comes after them all.
    void settle()
    {
        ProgramSectorResult reply {};
        // The extra request is a set-sector, so it leaves the read and finalise counts alone. The
        // loop ends at the first answer and gives up after 20 tries.
        for (int attempt = 0; attempt < 20 && endPoint->programDBSetSector(kSector, &reply) != 0; ++attempt) { }
    }
    // A busy machine may add retries of its own: a reply that comes after the command's
    // time-out counts as lost. Each retry asks once more.
    int readRetries() const { return log->count("Read retry (ProgramDB)"); }

    BootloaderSimulator::Config config;
    std::shared_ptr<LineLogger> log = std::make_shared<LineLogger>();
    LastProgress observer;
};

TEST_F(ProgramDBTransfer, ADatabaseWrittenAndReadBackIsByteIdenticalDespiteLostAndShortReplies)
{
    const auto bytes = gatewayDatabase();
    MemBlocks image;
    image.addBlock(0, static_cast<std::uint32_t>(bytes.size()), bytes.data());
    // A dropped reply does not undo its request: the bootloader has already taken it, so the task
    // sends the same page again. The stored bytes must still match afterwards, and these few
    // losses stay within the retry limit.
    bootloader->dropReplies(kWrite, 2);
    bootloader->dropReplies(kFinalise, 1);
    ASSERT_EQ(write(image), 0);
    EXPECT_EQ(bootloader->programDb(), bytes);
    // The CRC word sits in the last four of the 8192 bytes, lowest byte first. The top byte is
    // widened to unsigned before the shift, since 0x80 << 24 would not fit a signed int.
    const std::uint32_t storedCrc = bytes[8188] | bytes[8189] << 8 | bytes[8190] << 16 | std::uint32_t { bytes[8191] } << 24;
    EXPECT_EQ(bootloader->programDbFinaliseCrc(), storedCrc);
    EXPECT_EQ(observer.completion, 0);
    EXPECT_EQ(observer.progress, observer.progressMax);

    struct Fault {
        const char* name;
        std::function<void()> inject;
    };
    const Fault faults[] = {
        { "lost replies", [&] { bootloader->dropReplies(kRead, 2); } },
        { "short replies", [&] { bootloader->shortenProgramDbReads(2); } },
    };
    for (const Fault& fault : faults) {
        // Both baselines are taken anew for each fault: the cleared log makes readRetries() count
        // this round only, and requestsBefore removes the reads of the round before.
        log->lines.clear();
        const int requestsBefore = bootloader->requestCount(kRead);
        fault.inject();
        MemBlocks readBack;
        ASSERT_EQ(read(readBack), 0) << fault.name;
        EXPECT_EQ(readBack.blockCount(), 1u) << fault.name;
        std::vector<std::uint8_t> held;
        readBack.appendBytes(held);
        EXPECT_EQ(held, bytes) << fault.name;
        settle();
        EXPECT_GE(readRetries(), 2) << fault.name;
        // 8192 bytes in blocks of 128 take 64 reads, and each retry adds one. With just the two
        // injected faults that makes 66 requests.
        EXPECT_EQ(bootloader->requestCount(kRead) - requestsBefore, 64 + readRetries()) << fault.name;
    }
}

TEST_F(ProgramDBTransfer, ABlankImageSendsNothingAndSucceeds)
{
    // 256 bytes of 0xFF look like erased flash and count as blank, just as an image without blocks
    // does. The message is therefore expected twice, once for each image.
    const std::vector<std::uint8_t> erased(256, 0xFF);
    MemBlocks blank;
    blank.addBlock(0, 256, erased.data());
    MemBlocks empty;
    for (MemBlocks* image : { &blank, &empty }) {
        EXPECT_EQ(write(*image), 0);
        EXPECT_EQ(bootloader->requestCount(kSetSector), 0);
    }
    EXPECT_EQ(log->count("Device Config (ProgramDB) is blank: no need to restore"), 2);
}

TEST_F(ProgramDBTransfer, AStepThatFailsEveryRetryEndsTheTransferWithItsCodeAndSaysSo)
{
    const auto bytes = gatewayDatabase();
    MemBlocks image;
    image.addBlock(0, static_cast<std::uint32_t>(bytes.size()), bytes.data());
    // Six covers the first send and all five retries. With five, the last retry would be answered
    // and the transfer would succeed.
    bootloader->dropReplies(kFinalise, 6);
    const int result = write(image);
    EXPECT_NE(result, 0);
    EXPECT_EQ(observer.completion, result);
    // The sixth finalise got no answer, so the task can return before the bootloader has counted
    // it.
    settle();
    EXPECT_EQ(bootloader->requestCount(kFinalise), 6) << "sent once and retried five times";
    EXPECT_EQ(std::count(log->lines.begin(), log->lines.end(), std::make_pair(result, std::string("Finalise failed (ProgramDB)"))), 1);

}

TEST_F(ProgramDBTransfer, AReadBlockThatFailsEveryRetryEndsTheReadAndKeepsTheBlocksBefore)
{
    // The first block is answered; the six attempts at the second are not.
    bootloader->silenceProgramDbReadsFrom(128);
    MemBlocks readBack;
    const int result = read(readBack);
    EXPECT_NE(result, 0);
    EXPECT_EQ(observer.completion, result);
    settle();
    EXPECT_EQ(bootloader->programDbReadsAt(128), 6);
    EXPECT_GE(readRetries(), 6);
    // One answered read at address 0 and six unanswered ones at 128 make 7 requests. The retry
    // line is thus logged for the sixth failed attempt too, although no further read follows it.
    EXPECT_EQ(bootloader->requestCount(kRead), 1 + readRetries());
    EXPECT_EQ(readBack.totalSize(), 128u);
}

// Block sizes the set-sector reply may carry.
class ProgramDBBlockSizes : public ProgramDBTransfer {
protected:
    void SetUp() override
    {
        // The size has to reach config before the base SetUp runs. For the same reason a derived
        // fixture sets blockSize first and calls this method afterwards.
        config.programDbBlockSize = blockSize;
        ProgramDBTransfer::SetUp();
    }
    std::uint8_t blockSize = 128;
};

class ZeroBlockSize : public ProgramDBBlockSizes {
protected:
    void SetUp() override
    {
        blockSize = 0;
        ProgramDBBlockSizes::SetUp();
    }
};

TEST_F(ZeroBlockSize, IsRefusedByReadAndWriteWithACode)
{
    MemBlocks image;
    EXPECT_EQ(read(image), QVN_ERR_MEM_PAGE_SIZE);
    // The bytes must differ from 0xFF: a blank image would return 0 early and the block size would
    // not be tested.
    const std::vector<std::uint8_t> bytes(64, 0x12);
    image.addBlock(0, 64, bytes.data());
    EXPECT_EQ(write(image), QVN_ERR_MEM_PAGE_SIZE);
    EXPECT_EQ(bootloader->requestCount(kRead) + bootloader->requestCount(kErase), 0);
}

class UnevenBlockSize : public ProgramDBBlockSizes {
protected:
    void SetUp() override
    {
        blockSize = 100;
        ProgramDBBlockSizes::SetUp();
    }
};

TEST_F(UnevenBlockSize, ReadsUpToTheSectorEndAndWritesInPagesOf64)
{
    MemBlocks image;
    ASSERT_EQ(read(image), 0);
    settle();
    // 8192 / 100 leaves 81 full blocks and 92 bytes, so the 82nd read starts at 8100 and ends at
    // 8191.
    EXPECT_EQ(bootloader->requestCount(kRead), 82 + readRetries());
    // The last block is cut at the sector's end.
    EXPECT_EQ(image.totalSize(), 8192u);
    EXPECT_EQ(image.highestAddress(), 8191u);
    EXPECT_EQ(observer.progressMax, 82);

    const auto bytes = gatewayDatabase();
    MemBlocks database;
    database.addBlock(0, static_cast<std::uint32_t>(bytes.size()), bytes.data());
    ASSERT_EQ(write(database), 0);
    EXPECT_EQ(bootloader->programDb(), bytes);
    // Writing does not use the reported 100 bytes as its page: it steps by 64, which gives 128
    // progress steps against 82 for the read.
    EXPECT_EQ(observer.progressMax, 8192 / 64);
}

class BlockSizeNotDividingPages : public ProgramDBBlockSizes {
protected:
    void SetUp() override
    {
        blockSize = 48;
        ProgramDBBlockSizes::SetUp();
    }
};

TEST_F(BlockSizeNotDividingPages, IsRefusedBeforeAnythingIsErased)
{
    const auto bytes = gatewayDatabase();
    MemBlocks database;
    database.addBlock(0, static_cast<std::uint32_t>(bytes.size()), bytes.data());
    // Unlike 100, a size of 48 is smaller than the 64-byte page. The refusal has to come before
    // the erase, so that the device keeps the database it holds.
    EXPECT_EQ(write(database), QVN_ERR_MEM_PAGE_SIZE);
    EXPECT_EQ(observer.completion, QVN_ERR_MEM_PAGE_SIZE);
    EXPECT_EQ(bootloader->requestCount(kErase), 0);
}

} // namespace

} // namespace program_db_transfer_test_cases
