/*
 * Floods rolling logs in a temporary folder, then reads the folder back to check that bytes are
 * neither lost nor overwritten. The fixture owns the folder and lists its files in name order,
 * which the first test relies on as write order when it joins the replayed parts. The second test
 * lets two logs draw on one shared budget until both stop by themselves, then runs a log whose
 * budget has no limit. Writers are paced against the file's accepted and written counters, and the
 * first test closes its log before it reads anything back.
 */
#include "runtime/core/connection/RollingEblLog.h"

#include "runtime/protocol/ebl/EBLDoc.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <regex>
#include <thread>
#include <vector>

namespace rolling_ebl_log_test_cases {

using namespace QCCompLib;
using Bytes = std::vector<std::uint8_t>;

namespace {

class RollingEblLogTest : public ::testing::Test {
protected:
    // The process id keeps test programs that run at the same time out of each other's folder.
    RollingEblLogTest()
        : folder(std::filesystem::temp_directory_path() / ("quor-rolling-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(folder);
    }
    // Runs after the test body's own objects are gone, so the logs are destroyed before their
    // folder is removed.
    ~RollingEblLogTest() override { std::filesystem::remove_all(folder); }

    std::vector<std::filesystem::path> logs() const
    {
        std::vector<std::filesystem::path> out;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            out.push_back(entry.path());
        // Directory order is unspecified. Sorted, the first file leads because '.' comes before
        // '_': trip_Serial.rx.ebl, then trip_Serial_<stamp>.rx.ebl in order of the stamps.
        std::sort(out.begin(), out.end());
        return out;
    }

    std::filesystem::path folder;
};

} // namespace

TEST_F(RollingEblLogTest, FloodGoesOnInNewFilesThatReplayAndNoneIsOverwritten)
{
    constexpr std::uint64_t kLimit = 64 * 1024;
    const std::string stem = (folder / "trip_Serial").string();
    RollingEblLog log("EblRxTest", "rx", kLimit);
    ASSERT_EQ(log.open(stem, stem), 0);
    EXPECT_EQ(log.currentPath(), stem + ".rx.ebl");

    // Escape bytes included; paced so that the writer keeps up and nothing is lost: several
    // roll-overs fall in the same second.
    Bytes sent;
    for (int chunk = 0; chunk < 256; ++chunk) {
        Bytes bytes(4096);
        // Puts 0x1B at positions that shift from chunk to chunk: in chunk 0 at i = 7, 260, 513 and
        // so on, in chunk 1 at i = 229 first, since 31 + 229 = 260 and 260 % 253 = 7.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>((chunk * 31 + i) % 253 == 7 ? 0x1B : (chunk + i) % 251);
        log.writeBytes(bytes.data(), bytes.size());
        sent.insert(sent.end(), bytes.begin(), bytes.end());
        // Waits while more than 32 KiB, eight chunks, are accepted but unwritten. The 1000 turns
        // bound the wait, so a stuck writer fails the checks below instead of hanging the test.
        for (int wait = 0; wait < 1000 && log.file().bytesAccepted() > log.file().bytesWritten() + 32 * 1024; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    log.close();

    const auto files = logs();
    // The 1 MiB sent would fill 16 parts of exactly 64 KiB; fewer are accepted because a part may
    // run past its limit.
    ASSERT_GE(files.size(), 6u);
    EXPECT_EQ(files.front().string(), stem + ".rx.ebl");
    // The pattern has no place for a counter, so files rolled within one second still need stamps
    // of their own.
    const std::regex rolled(".*/trip_Serial_[0-9]{8}_[0-9]{6}\\.rx\\.ebl");
    Bytes replayed;
    for (const auto& file : files) {
        if (file != files.front()) {
            EXPECT_TRUE(std::regex_match(file.string(), rolled)) << file;
        }
        EXPECT_LE(std::filesystem::file_size(file), kLimit + 2 * EblFile::kBufferCapacity) << file;
        QuorKitLib::EBLDoc doc;
        ASSERT_EQ(doc.load(file.string()), 0);
        for (auto it = doc.begin(); it != doc.end(); ++it)
            replayed.insert(replayed.end(), it->data(), it->data() + it->length());
    }
    // Equality also covers order: a stamp that sorted before that of an earlier part would put the
    // bytes in the wrong sequence.
    EXPECT_TRUE(replayed == sent) << "lost or overwritten: " << sent.size() - replayed.size() << " bytes";
}

TEST_F(RollingEblLogTest, SessionBudgetEndsBothLogsAndKeepsEveryPart)
{
    // Both directions flood; the session may write 1 MiB in parts of 64 KiB. What is in memory
    // when the budget is found spent still reaches the disk: at most both buffers of each log.
    constexpr std::uint64_t kPart = 64 * 1024;
    constexpr std::uint64_t kBudget = 1024 * 1024;
    const auto budget = std::make_shared<LogSessionBudget>(kBudget);
    RollingEblLog rx("EblRxTest", "rx", kPart);
    RollingEblLog tx("EblTxTest", "tx", kPart);
    const std::string stem = (folder / "flood_Serial").string();
    // Both logs get the same budget object under different indexes, before they are opened.
    rx.setBudget(budget, 0);
    tx.setBudget(budget, 1);
    ASSERT_EQ(rx.open(stem, stem), 0);
    ASSERT_EQ(tx.open(stem, stem), 0);

    const Bytes chunk(4096, 0x55);
    std::uint64_t offered = 0;
    for (int i = 0; i < 512; ++i) { // 4 MiB offered
        for (RollingEblLog* log : { &rx, &tx }) {
            log->writeBytes(chunk.data(), chunk.size());
            offered += chunk.size();
            // The bound matters here as well: the loop goes on offering data after the budget has
            // stopped a log, and must not depend on its counters moving.
            for (int wait = 0; wait < 1000 && log->file().bytesAccepted() > log->file().bytesWritten() + 32 * 1024;
                 ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    EXPECT_TRUE(budget->spent());
    EXPECT_TRUE(rx.stoppedByBudget());
    EXPECT_TRUE(tx.stoppedByBudget());
    // Checked before close(), so the empty path shows that the spent budget itself ended the file.
    EXPECT_EQ(rx.currentPath(), "");
    EXPECT_EQ(tx.currentPath(), "");

    // Later writes go nowhere.
    const auto before = logs();
    std::uint64_t onDisk = 0;
    for (const auto& file : before)
        onDisk += std::filesystem::file_size(file);
    rx.writeBytes(chunk.data(), chunk.size());
    tx.writeBlock(chunk.data(), chunk.size());
    rx.close();
    tx.close();
    std::uint64_t after = 0;
    for (const auto& file : logs())
        after += std::filesystem::file_size(file);
    // The sizes compared were first taken before close(). Equality therefore means that the late
    // writes were dropped and also that no buffered data was still waiting for close() to write
    // it.
    EXPECT_EQ(logs(), before);
    EXPECT_EQ(after, onDisk);

    EXPECT_GE(onDisk, kBudget);
    // Two logs with two buffers each make the four buffers allowed above the budget.
    EXPECT_LE(onDisk, kBudget + 4 * EblFile::kBufferCapacity);
    // Half of the 4 MiB offered is 2 MiB, so the logs must have dropped most of the flood.
    EXPECT_LT(onDisk, offered / 2);
    // Every part is still there, first ones included, and replays.
    ASSERT_GE(before.size(), 4u);
    EXPECT_TRUE(std::filesystem::exists(stem + ".rx.ebl"));
    EXPECT_TRUE(std::filesystem::exists(stem + ".tx.ebl"));
    for (const auto& file : before) {
        QuorKitLib::EBLDoc doc;
        EXPECT_EQ(doc.load(file.string()), 0) << file;
        EXPECT_GT(doc.size(), 0u) << file;
    }

    // Without a budget the logs roll on, as before.
    const auto none = std::make_shared<LogSessionBudget>(0);
    // A budget of 0 means no limit: the 2 MiB written below, twice the earlier budget, must not
    // spend it.
    RollingEblLog unlimited("EblRxTest", "rx", kPart);
    unlimited.setBudget(none, 0);
    ASSERT_EQ(unlimited.open(stem + "_free", stem + "_free"), 0);
    for (int i = 0; i < 512; ++i) {
        unlimited.writeBytes(chunk.data(), chunk.size());
        for (int wait = 0; wait < 1000 && unlimited.file().bytesAccepted() > unlimited.file().bytesWritten() + 32 * 1024;
             ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(none->spent());
    EXPECT_FALSE(unlimited.stoppedByBudget());
    EXPECT_NE(unlimited.currentPath(), "");
    unlimited.close();
}

} // namespace rolling_ebl_log_test_cases
