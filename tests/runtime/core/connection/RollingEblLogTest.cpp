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
    RollingEblLogTest()
        : folder(std::filesystem::temp_directory_path() / ("quor-rolling-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(folder);
    }
    ~RollingEblLogTest() override { std::filesystem::remove_all(folder); }

    std::vector<std::filesystem::path> logs() const
    {
        std::vector<std::filesystem::path> out;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            out.push_back(entry.path());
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
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>((chunk * 31 + i) % 253 == 7 ? 0x1B : (chunk + i) % 251);
        log.writeBytes(bytes.data(), bytes.size());
        sent.insert(sent.end(), bytes.begin(), bytes.end());
        for (int wait = 0; wait < 1000 && log.file().bytesAccepted() > log.file().bytesWritten() + 32 * 1024; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    log.close();

    const auto files = logs();
    ASSERT_GE(files.size(), 6u);
    EXPECT_EQ(files.front().string(), stem + ".rx.ebl");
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
    EXPECT_TRUE(replayed == sent) << "lost or overwritten: " << sent.size() - replayed.size() << " bytes";
}

} // namespace rolling_ebl_log_test_cases
