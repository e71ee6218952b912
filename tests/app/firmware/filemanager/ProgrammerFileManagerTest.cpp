/*
 * Checks how ProgrammerFileManager picks, characterises and merges bootloader files for a
 * connected device, and when it hands out a product image. The manager gets a factory that makes
 * FakeFile objects, which look up their content in a Disk held in memory and count what is done to
 * them. A test adjusts the Disk and a FakeBootInfo, calls onConnected(), and then reads the
 * counters, the logged lines and the manager's getters. The serial number has to change between
 * connections that should be handled anew, because a repeated boot info is ignored.
 */
#include "app/firmware/filemanager/ProgrammerFileManager.h"
#include "app/firmware/images/MemBlocks.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"
#include "model/devices/BootInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace programmer_file_manager_test_cases {

using namespace QuorKitLib;

namespace {

// What the fake shared folder holds and what was done to its files.
struct Disk {
    // The defaults describe a bootloader file that suits a default FakeBootInfo: both have
    // architecture 9 and platform 0, and version 1100 is newer than the device's 1050. A test
    // therefore changes only the value it is about.
    struct Entry {
        int kind = IProgrammingFile::kindBootloader;
        int architecture = 9;
        std::uint16_t version = 1100;
        std::vector<std::uint16_t> platforms { 0 };
        bool failCharacterise = false;
        bool failMerge = false;
    };
    // Keyed by the bare file name, without a folder.
    std::map<std::string, Entry> files;
    int opened = 0;
    int characterised = 0;
    int merged = 0;
};

class FakeFile : public IProgrammingFile {
public:
    explicit FakeFile(Disk& disk)
        : m_disk(disk)
    {
    }
    void open(const std::string& path) override
    {
        // Counted before the lookup, so an attempt to open a missing file counts as well. The test
        // with one missing file relies on this when it expects 2.
        ++m_disk.opened;
        // The folder is dropped, so "/shared/quop/product.quop" finds the entry "product.quop".
        auto it = m_disk.files.find(std::filesystem::path(path).filename().string());
        if (it == m_disk.files.end())
            throw CommonLib::QuorErr(QVN_ERR_FILE_CANNOT_OPEN, "cannot open " + path);
        // The entry is copied, so a file that is already open keeps its answers when a test later
        // clears or changes the disk.
        m_entry = it->second;
        std::uint8_t byte = 1;
        // One byte is enough to give the image some content; the tests ask whether an image is
        // handed out, not what it holds.
        m_image.addBlock(0x8000000, 1, &byte);
    }
    int kind() const override { return m_entry.kind; }
    MemBlocks* image() override { return &m_image; }
    int architectureId() const override { return m_entry.architecture; }
    std::vector<std::uint16_t> modelIds() const override { return { 40 }; }
    bool hasPlatform(std::uint16_t id) const override
    {
        return std::find(m_entry.platforms.begin(), m_entry.platforms.end(), id) != m_entry.platforms.end();
    }
    std::uint16_t firmwareVersion() override { return m_entry.version; }
    std::uint32_t firmwareCrc() const override { return 0x12345678; }
    void characteriseBootloader(std::shared_ptr<CommonLib::ILogger>) override
    {
        // Throws before the counter moves, so characterised counts successes only. The merge below
        // follows the same pattern.
        if (m_entry.failCharacterise)
            throw CommonLib::QuorErr(QVN_ERR_FIRMWARE_BODY, "no BootInfo");
        ++m_disk.characterised;
    }
    void mergeBootloaderWithBootBoot(
        MemBlocks&, const CalendarDate&, const ClockTime&, std::shared_ptr<CommonLib::ILogger>) override
    {
        if (m_entry.failMerge)
            throw CommonLib::QuorErr(QVN_ERR_BOOT_TOO_BIG, "too big");
        ++m_disk.merged;
    }
    // Succeeds without recording anything. Whether a product image counts as characterised must
    // therefore come from the manager's own state, not from this fake.
    void characteriseMainApplication(const CalendarDate&, const ClockTime&, std::uint16_t, std::uint16_t,
        std::shared_ptr<CommonLib::ILogger>) override
    {
    }
    void characteriseNmeaName(std::uint32_t, std::shared_ptr<CommonLib::ILogger>) override { }
    void characteriseProductInfo(std::uint32_t, std::uint16_t, std::shared_ptr<CommonLib::ILogger>) override { }

private:
    // Held by reference so that all files of a fixture share one set of counters. The Disk must
    // outlive them.
    Disk& m_disk;
    Disk::Entry m_entry;
    MemBlocks m_image;
};

struct Lines : CommonLib::NullLogger {
    std::vector<std::pair<int, std::string>> rows;
    void logf(int code, const char* format, ...) override
    {
        // Text is cut at 511 characters. has() compares the whole line, so an expected message has
        // to fit, while mentions() needs just a part of it.
        char text[512];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof text, format, args);
        va_end(args);
        rows.emplace_back(code, text);
    }
    bool has(const std::string& text) const
    {
        return std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.second == text; });
    }
    bool mentions(const std::string& part) const
    {
        return std::any_of(
            rows.begin(), rows.end(), [&](const auto& row) { return row.second.find(part) != std::string::npos; });
    }
};

// Stands for a connected device. The tests vary the serial number, platform and boot version; the
// validity flags stay true, so no test here covers an invalid boot info.
struct FakeBootInfo : IBootInfo {
    std::uint32_t serial = 1000;
    std::uint16_t platform = 0;
    std::uint8_t architecture = 9;
    std::uint16_t boot = 1050;
    std::uint16_t main = 1010;
    bool isBootInfoValid() const override { return true; }
    std::optional<BootInfoBlock> block1() const override { return std::nullopt; }
    std::optional<BootInfoBlock> block2() const override { return std::nullopt; }
    std::uint32_t serialId() const override { return serial; }
    std::uint32_t hardwareId() const override { return 0; }
    std::uint16_t platformId() const override { return platform; }
    std::uint8_t pcbId() const override { return 0; }
    std::uint8_t bomId() const override { return 0; }
    std::uint8_t architectureId() const override { return architecture; }
    CalendarDate bootDate() const override { return { 1, 1, 2020 }; }
    ClockTime bootTime() const override { return {}; }
    std::uint32_t bootCrc() const override { return 0; }
    std::uint16_t bootVersion() const override { return boot; }
    // The qualifier is needed: inside the class the plain name finds this member, which takes no
    // argument, and hides the free function.
    std::string bootVersionText() const override { return QuorKitLib::bootVersionText(boot); }
    std::uint64_t macAddress() const override { return 0; }
    bool isMainInfoValid() const override { return true; }
    std::uint32_t mainCrc() const override { return 0; }
    std::uint16_t mainVersion() const override { return main; }
    std::string mainVersionText() const override { return QuorKitLib::bootVersionText(main); }
    CalendarDate mainDate() const override { return { 2, 2, 2022 }; }
    ClockTime mainTime() const override { return { 10, 20, 30, 0, 0 }; }
    std::uint16_t mainModelId() const override { return 12; }
    std::uint16_t mainSubModelId() const override { return 0; }
};

struct Fixture {
    // Declared before the manager, so it is destroyed after it and any file the manager still owns
    // keeps a valid reference.
    Disk disk;
    std::shared_ptr<Lines> engineer = std::make_shared<Lines>();
    // The factory captures this fixture's address, so a Fixture must not be copied or moved while
    // its manager is in use.
    ProgrammerFileManager manager { [this] { return std::make_unique<FakeFile>(disk); }, "/shared/quop" };

    explicit Fixture(bool support = true)
    {
        if (support)
            manager.enableBootBootSupport();
        manager.setEngineerTextLogger(engineer, "");
        std::string boot, bootBoot;
        // The names come from the manager itself, so the tests do not depend on their spelling.
        // Only the pair for platform 0 is put on the disk.
        ProgrammerFileManager::bootloaderFilesFor(0, boot, bootBoot);
        disk.files[boot] = Disk::Entry {};
        Disk::Entry shell;
        shell.kind = IProgrammingFile::kindBootBoot;
        disk.files[bootBoot] = shell;
    }
    Disk::Entry& bootloaderEntry()
    {
        std::string boot, bootBoot;
        ProgrammerFileManager::bootloaderFilesFor(0, boot, bootBoot);
        return disk.files[boot];
    }
};

} // namespace

TEST(ProgrammerFileManager, BootloaderUpdateIsPreparedOnlyWhenAllowedAndNeeded)
{
    {
        // Without boot-boot support a connection must not open a file or even log a line about the
        // attempt.
        Fixture f(false);
        FakeBootInfo info;
        f.manager.onConnected(&info);
        EXPECT_EQ(f.disk.opened, 0);
        EXPECT_FALSE(f.engineer->mentions("loadCreateBootBoot"));
        EXPECT_EQ(f.manager.getBootBootloaderMemBlocks(), nullptr);
    }
    struct Case {
        const char* what;
        std::uint16_t platform;
        std::uint16_t deviceBoot;
        const char* message;
        bool merged;
    };
    // The floor for platform 0 is inclusive: 1030 is merged and 1029 is refused. A device at 1100
    // equals the file's version and counts as up to date. Platform 9 has no matching files, and
    // 0xFFFE marks a platform that is not yet known.
    const Case cases[] = {
        { "older bootloader on platform 0", 0, 1050, "PFM> Successfully merged Bootloader with Boot-Bootloader", true },
        { "at the platform 0 floor", 0, 1030, "PFM> Successfully merged Bootloader with Boot-Bootloader", true },
        { "below the platform 0 floor", 0, 1029,
            "PFM> mergeBootloaderWithBootBoot: Bootloader < v1.030 = Unable to merge/update!", false },
        { "up to date", 0, 1100, "PFM> loadCreateBootBoot - Bootloader upgrade not required: Device is up-to-date",
            false },
        { "unknown platform", 9, 1050,
            "PFM> loadCreateBootBoot - Platform ID 9 cannot be matched to a Bootloader & Boot-Bootloader!", false },
        { "platform not yet known", 0xFFFE, 1050,
            "PFM> loadCreateBootBoot - Bootloader must be characterised before programming!", false },
    };
    for (const Case& c : cases) {
        // A new fixture for each case starts the counters at 0 and the log empty, so a message or
        // merge cannot carry over from the case before.
        Fixture f;
        FakeBootInfo info;
        info.platform = c.platform;
        info.boot = c.deviceBoot;
        f.manager.onConnected(&info);
        EXPECT_TRUE(f.engineer->has(c.message)) << c.what;
        EXPECT_EQ(f.disk.merged, c.merged ? 1 : 0) << c.what;
        EXPECT_EQ(f.manager.getBootBootloaderMemBlocks() != nullptr, c.merged) << c.what;
    }
    // An unmatched platform logs a second line besides the one in the table: with no names to
    // open, the files also count as not loaded.
    Fixture unknown;
    FakeBootInfo info;
    info.platform = 9;
    unknown.manager.onConnected(&info);
    EXPECT_TRUE(unknown.engineer->has("PFM> loadCreateBootBoot - Bootloader and/or Boot-Bootloader files not loaded!"));
}

TEST(ProgrammerFileManager, FailedStepsAreLoggedAndNeverLeadToAMergedImage)
{
    {
        // A bootloader whose BootInfo cannot take its CRC is not merged.
        Fixture f;
        // The fault is set on the bootloader's entry because that is the file being characterised.
        // The exception must end in the log, not leave onConnected().
        f.bootloaderEntry().failCharacterise = true;
        FakeBootInfo info;
        f.manager.onConnected(&info);
        EXPECT_TRUE(f.engineer->has("PFM> characteriseBootloader Error:"));
        EXPECT_TRUE(f.engineer->has("    no BootInfo"));
        EXPECT_EQ(f.disk.merged, 0);
        EXPECT_EQ(f.manager.getBootBootloaderMemBlocks(), nullptr);
    }
    {
        Fixture f;
        std::string boot, bootBoot;
        ProgrammerFileManager::bootloaderFilesFor(0, boot, bootBoot);
        // This fault goes on the Boot-Bootloader's entry instead: the merge is called on that file
        // and receives the bootloader's image as its argument.
        f.disk.files[bootBoot].failMerge = true;
        FakeBootInfo info;
        f.manager.onConnected(&info);
        EXPECT_TRUE(f.engineer->has("PFM> mergeBootloaderWithBootBoot QuorErr catch:"));
        EXPECT_FALSE(f.manager.bootBootReady());
        EXPECT_EQ(f.manager.getBootBootloaderMemBlocks(), nullptr);
    }
    {
        // One missing file: the other is still opened, and nothing is merged.
        Fixture f;
        std::string boot, bootBoot;
        ProgrammerFileManager::bootloaderFilesFor(0, boot, bootBoot);
        f.disk.files.erase(boot);
        FakeBootInfo info;
        f.manager.onConnected(&info);
        EXPECT_EQ(f.disk.opened, 2);
        EXPECT_TRUE(f.engineer->has("PFM> Bootloader QuorErr catch: "));
        EXPECT_TRUE(f.engineer->has("PFM> loadCreateBootBoot - Bootloader and/or Boot-Bootloader files not loaded!"));
    }
    {
        // After a good merge, a device whose files cannot be found loses the update.
        Fixture f;
        FakeBootInfo info;
        f.manager.onConnected(&info);
        ASSERT_TRUE(f.manager.bootBootReady());
        f.disk.files.clear();
        // A new serial number is needed here. With the old one the boot info would be ignored and
        // the earlier merged image would stay.
        info.serial = 2000;
        f.manager.onConnected(&info);
        EXPECT_FALSE(f.manager.bootBootReady());
        EXPECT_EQ(f.manager.getBootBootloaderMemBlocks(), nullptr);
    }
}

TEST(ProgrammerFileManager, RepeatedBootInfoIsIgnoredAndANewDeviceStartsOver)
{
    Fixture f;
    FakeBootInfo info;
    f.manager.onConnected(&info);
    // A good connection opens two files, so the count runs 2, still 2 after the repeat, and 4 once
    // the serial number changes. The unchanged row count shows that the repeat is not even logged.
    const int opened = f.disk.opened;
    const std::size_t rows = f.engineer->rows.size();
    f.manager.onConnected(&info);
    EXPECT_EQ(f.disk.opened, opened);
    EXPECT_EQ(f.engineer->rows.size(), rows);
    info.serial = 1001;
    f.manager.onConnected(&info);
    EXPECT_EQ(f.disk.opened, 2 * opened);
}

TEST(ProgrammerFileManager, ProductImageIsHandedOutOnlyWhenCharacterisedAndForThisPlatform)
{
    Fixture f;
    Disk::Entry product;
    product.kind = IProgrammingFile::kindMainApplication;
    product.platforms = { 0, 3 };
    f.disk.files["product.quop"] = product;
    // Here a failed open is both logged and thrown to the caller, unlike the bootloader files,
    // whose errors stay in the log.
    EXPECT_THROW(f.manager.loadProductFirmware("/shared/quop/missing.quop"), CommonLib::QuorErr);
    EXPECT_TRUE(f.engineer->has("PFM> Product Firmware QuorErr catch: "));
    f.manager.loadProductFirmware("/shared/quop/product.quop");
    EXPECT_TRUE(f.manager.productFirmwareLoaded());
    EXPECT_EQ(f.manager.getProductFirmwareMemBlocks(), nullptr); // not characterised yet
    f.manager.characteriseProductFirmware({ 1, 1, 2026 }, { 0, 0, 0, 0, 0 }, 12, 0);

    // Connects a device of the given platform and asks for the product image. Returns 1 for an
    // image, 0 for null, or the code of the exception; text changes only when one is thrown.
    auto codeOf = [&](std::uint16_t platform, std::string* text) {
        FakeBootInfo info;
        info.platform = platform;
        // Gives every platform its own serial number, such as 5003 for 3 and 5004 for 4, so that
        // each call is taken as a new device.
        info.serial = 5000u + platform;
        f.manager.onConnected(&info);
        try {
            return f.manager.getProductFirmwareMemBlocks() ? 1 : 0;
        } catch (const CommonLib::QuorErr& e) {
            *text = e.getMessage();
            return e.code();
        }
    };
    std::string text;
    EXPECT_EQ(codeOf(3, &text), 1);
    // This refusal and the two after it share one code, so the message is what tells a platform
    // missing from the file from an undefined one (0xFFFF) and one not set (0xFFFE).
    EXPECT_EQ(codeOf(4, &text), QVN_ERR_PLATFORM_MISMATCH);
    EXPECT_EQ(text, "PFM::getProductFirmwareMemBlocks > Device & Quop Platform IDs don't match");
    EXPECT_TRUE(f.engineer->has("Device Platform ID (0x4) not found in quop file"));
    EXPECT_EQ(codeOf(0xFFFF, &text), QVN_ERR_PLATFORM_MISMATCH);
    EXPECT_EQ(text, "PFM::getProductFirmwareMemBlocks > Device's Platform ID undefined");
    EXPECT_EQ(codeOf(0xFFFE, &text), QVN_ERR_PLATFORM_MISMATCH);
    EXPECT_EQ(text, "PFM::getProductFirmwareMemBlocks > Device's Platform ID not set");
}

TEST(ProgrammerFileManager, PrivateLogIsWrittenOrItsFailureReported)
{
    // mkdtemp replaces the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char folder[] = "/tmp/quor-pfm-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::filesystem::path dir(folder);
    {
        Fixture f;
        EXPECT_EQ(f.manager.setEngineerTextLogger(f.engineer, (dir / "private.log").string()), 0);
        // Read while the manager is still alive, so the heading must have reached the file by the
        // time setEngineerTextLogger() returns.
        std::ifstream in(dir / "private.log");
        std::string first;
        std::getline(in, first);
        EXPECT_EQ(first, "Quorvelin Programming Utility Class Private Log Output");
    }
    {
        Fixture f;
        // The parent folder does not exist in the new directory, so the log file cannot be
        // created.
        const std::string unopenable = (dir / "no-such-folder" / "private.log").string();
        EXPECT_EQ(f.manager.setEngineerTextLogger(f.engineer, unopenable), QVN_ERR_FILE_CANNOT_OPEN);
        EXPECT_TRUE(f.engineer->has("PFM> Private log file cannot be opened: " + unopenable));
        // The engineer logger must be in use even when the private file fails, since the failure
        // is reported through it, with the same code that is returned.
        EXPECT_EQ(f.engineer->rows.back().first, QVN_ERR_FILE_CANNOT_OPEN);
    }
    // Runs after both fixtures have gone out of scope, so their managers are destroyed before the
    // folder is removed.
    std::filesystem::remove_all(dir);
}

} // namespace programmer_file_manager_test_cases
