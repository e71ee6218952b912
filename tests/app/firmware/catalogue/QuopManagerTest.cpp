/*
 * Exercises the firmware catalogue against real files in a temporary folder tree. Each test builds
 * its own folders, writes containers through the fixture's writers, some of them then damaged, and
 * asks a QuopManager for paths, failures, versions or a web archive. Device records are made up in
 * memory, since matching needs only model, sub-model and running version. Expected answers come
 * from what lies on disk at the moment of the call, so the order of writing, replacing and
 * removing files matters within a test. The last test adds a second thread and a logger that stops
 * it in the middle of loading.
 */
#include "app/firmware/catalogue/QuopManager.h"
#include "app/firmware/quop/ProgrammingFile.h"
#include "app/firmware/quop/QuopFixture.h"

#include "common/errors/QVNErrorCode.h"
#include "common/logging/Logger.h"
#include "model/devices/IdentityRecords.h"
#include "model/devices/NMEADeviceInfo.h"
#include "support/HeldCall.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <sstream>
#include <thread>

namespace quop_manager_test_cases {

using namespace QuorKitLib;
using namespace quopfixture;

namespace {

// Gathers the rows the logger kept into one string, so that a test can search for part of a
// message whatever stands around it.
std::string loggedText(CommonLib::Logger& logger)
{
    std::ostringstream out;
    logger.writeRows(out, false);
    return out.str();
}

// A device record of the model and sub-model running the firmware version (thousandths).
NMEADeviceInfo device(std::uint16_t modelId, std::uint16_t subModelId, std::uint16_t version)
{
    NMEADeviceInfo info(NMEAname(0x1234), 10, true, true, false);
    QuorKitLib::HardwareInfoReply hardware {};
    hardware.modelId = modelId;
    hardware.subModelId = subModelId;
    info.setHardwareInfo(hardware);
    // Zeroed first, so the text fields not set here are empty and the version text below keeps a
    // terminating zero.
    QuorKitLib::ProductInfoRecord product {};
    product.format = 17;
    char text[32];
    // The running version is the part after the comma: 2010 gives "1.000,2.010", and 1990 gives
    // "1.000,1.990". The %03u keeps the leading zeros; without it 2010 would read 2.10.
    std::snprintf(text, sizeof text, "1.000,%u.%03u", version / 1000u, version % 1000u);
    // Copies at most one byte less than the field holds, which leaves its last byte at the zero
    // set above.
    std::strncpy(product.softwareVersion, text, sizeof product.softwareVersion - 1);
    info.setProductInfo(product);
    return info;
}

// The shared folder with its quop and web folders.
struct Shared {
    // Must stay declared before folders, whose initialiser uses root; members are initialised in
    // order of declaration.
    quopfixture::TempFolder root;
    QuopFolders folders { root / "quop/", root / "web/", root.path() };
    Shared()
    {
        std::filesystem::create_directory(folders.quop);
        std::filesystem::create_directory(folders.web);
    }
    // The folder string already ends in a slash, so the name is simply appended.
    std::string quop(const std::string& name) const { return folders.quop + name; }
};

} // namespace

// Puts two good files, three bad ones and three entries that are not programming files in one
// folder. A bad file must neither stop the load nor turn its result into an error; it goes to the
// failures with its own code and the rest are still catalogued.
TEST(QuopManagerLoad, ListsTheGoodFilesAndReportsEachBadOneByName)
{
    Shared shared;
    writeProductFirmware(shared.quop("a_good.quop"), 2000);
    writeProductFirmware(shared.quop("b_good.quop"), 2100, Header().withEncryptId(3));
    // Truncated: the container's CRC no longer covers it.
    writeProductFirmware(shared.quop("c_truncated.quop"), 2000);
    Bytes truncated = readBytes(shared.quop("c_truncated.quop"));
    truncated.resize(truncated.size() / 2);
    writeBytes(shared.quop("c_truncated.quop"), truncated);
    // A header without its end.
    const std::string noEnd = "<quopmeta><encrypt_id>0</encrypt_id><firmware_format>binary</firmware_format>";
    // The text goes through the container writer, so the container itself is sound and the failure
    // comes from the missing closing tag, not from the CRC.
    MemFile().writeEncrypted(
        shared.quop("d_header.quop"), reinterpret_cast<const std::uint8_t*>(noEnd.data()), noEnd.size(), 0);
    // A damaged byte in the body.
    writeProductFirmware(shared.quop("e_crc.quop"), 2000, Header().withEncryptId(6));
    Bytes damaged = readBytes(shared.quop("e_crc.quop"));
    // Flips a single bit ten bytes before the end, leaving the file's length as it was.
    damaged[damaged.size() - 10] ^= 0x08;
    writeBytes(shared.quop("e_crc.quop"), damaged);
    // Not programming files.
    writeProductFirmware(shared.quop("f_upper.quop"), 2000);
    // The extension is matched by case, so this sound file is neither listed nor reported as a
    // failure.
    std::filesystem::rename(shared.quop("f_upper.quop"), shared.quop("f_upper.QUOP"));
    writeBytes(shared.quop("g_notes.txt"), { 'x' });
    // A folder with the right extension must be passed over as well, not opened and reported.
    std::filesystem::create_directory(shared.quop("h_folder.quop"));

    QuopManager catalogue(shared.folders);
    auto logger = std::make_shared<CommonLib::Logger>(false);
    ASSERT_EQ(catalogue.loadFolder(logger), 0);
    // The whole vector is compared, so the order by name is part of what is checked.
    EXPECT_EQ(catalogue.paths(), (std::vector<std::string> { shared.quop("a_good.quop"), shared.quop("b_good.quop") }));

    const std::vector<QuopManager::Failure> failures = catalogue.failures();
    ASSERT_EQ(failures.size(), 3u);
    EXPECT_EQ(failures[0].path, shared.quop("c_truncated.quop"));
    EXPECT_EQ(failures[0].code, QVN_ERR_FILE_BAD_CRC);
    EXPECT_EQ(failures[1].path, shared.quop("d_header.quop"));
    EXPECT_EQ(failures[1].code, QVN_ERR_QUOP_NO_META_END);
    EXPECT_EQ(failures[2].path, shared.quop("e_crc.quop"));
    EXPECT_EQ(failures[2].code, QVN_ERR_FILE_BAD_CRC);
    const std::string logged = loggedText(*logger);
    for (const char* name : { "c_truncated.quop' left out", "d_header.quop' left out", "e_crc.quop' left out" })
        EXPECT_NE(logged.find(name), std::string::npos) << name;

    // Both good files fit model 43, sub-model 1, and the versions come in ascending order; the
    // device's own version 1.000 is not among them.
    EXPECT_EQ(catalogue.availableVersions(device(43, 1, 1000)), (std::vector<std::uint16_t> { 2000, 2100 }));
}

TEST(QuopManagerLoad, FollowsTheFolderFromLookUpToLookUp)
{
    Shared shared;
    QuopManager catalogue(shared.folders);
    auto logger = std::make_shared<CommonLib::Logger>(false);
    // An empty folder is a success with a message in the log, unlike a missing one, which is
    // checked at the end.
    EXPECT_EQ(catalogue.loadFolder(logger), 0);
    EXPECT_NE(loggedText(*logger).find("No programming (*.quop) files found"), std::string::npos);

    const NMEADeviceInfo gateway = device(43, 1, 1000);
    writeProductFirmware(shared.quop("later.quop"), 2050);
    // There is no loadFolder call after the write: the look-up itself has to notice the new file.
    EXPECT_EQ(catalogue.latestVersionForDevice(gateway), 2050);
    EXPECT_EQ(catalogue.findFileForDevice(gateway, 2050), shared.quop("later.quop"));

    // A file replaced in place is opened again; one taken away is no longer offered, while
    // a header already handed out stays readable.
    const std::shared_ptr<const IMetaQuop> meta = catalogue.findMeta(shared.quop("later.quop"));
    ASSERT_NE(meta, nullptr);
    // The blanks after the tag lengthen the header text without changing the sub-model it names.
    writeProductFirmware(shared.quop("later.quop"), 2060, Header().withSubModels("<sub_model_id>1</sub_model_id>  "));
    EXPECT_EQ(catalogue.availableVersions(gateway), std::vector<std::uint16_t> { 2060 });
    std::filesystem::remove(shared.quop("later.quop"));
    // Zero stands for no version on offer.
    EXPECT_EQ(catalogue.latestVersionForDevice(gateway), 0);
    EXPECT_EQ(catalogue.findMeta(shared.quop("later.quop")), nullptr);
    // The shared pointer keeps the header alive after the catalogue has dropped its file.
    EXPECT_TRUE(meta->hasModelId(43));

    // A missing folder is an error, not an empty success.
    std::filesystem::remove_all(shared.folders.quop);
    EXPECT_EQ(catalogue.loadFolder(logger), QVN_ERR_QUOP_NO_FOLDER);
    EXPECT_NE(
        loggedText(*logger).find("Failed to find QUOP directory at '" + shared.folders.quop + "'"), std::string::npos);
    // The same error has to come back without a logger, from a catalogue that has never loaded
    // anything.
    EXPECT_EQ(QuopManager(shared.folders).loadFolder(nullptr), QVN_ERR_QUOP_NO_FOLDER);
}

TEST(QuopManagerMatch, OffersProductFirmwareByModelSubModelAndVersionFloor)
{
    Shared shared;
    // Model 43 is of family 4, model 7 of family 1.
    writeProductFirmware(
        shared.quop("a.quop"), 1990, Header().withModels("<model_id>43</model_id><model_id>7</model_id>"));
    writeProductFirmware(shared.quop("b.quop"), 2000,
        Header()
            .withModels("<model_id>43</model_id><model_id>7</model_id>")
            .withSubModels("<sub_model_id>1</sub_model_id><sub_model_id>2</sub_model_id>"));
    writeProductFirmware(shared.quop("c.quop"), 2000, Header().withModels("<model_id>43</model_id>"));
    // Its version is above all the others, so if it were wrongly offered, 2500 would show up in
    // the lists and as the latest version below.
    MemBlocks boot = mainApplicationImage(2500);
    writeQuop(shared.quop("d_str712.quop"), boot, Header().withArchitecture("ARM STR712")); // not a main application
    QuopManager catalogue(shared.folders);
    ASSERT_EQ(catalogue.loadFolder(nullptr), 0);

    // Each row is a device and the versions it should be offered. Files b and c share version
    // 2000, and the list keeps one entry per file: model 43, sub-model 1 on 1.990 gets 1990 from
    // a, then 2000 twice. On 2.010 the floor takes a away. Sub-model 2 is named by b alone, so it
    // gets a single 2000. An unknown model, 0xFFFF, matches nothing, while an unknown sub-model
    // does not narrow the choice.
    const struct {
        std::uint16_t model, subModel, running;
        std::vector<std::uint16_t> versions;
    } cases[] = {
        { 43, 1, 2010, { 2000, 2000 } }, // family 4 on 2.010: nothing from before 2.000
        { 43, 1, 1990, { 1990, 2000, 2000 } },
        { 7, 1, 2010, { 1990, 2000 } }, // family 1 keeps no floor; c is not for model 7
        { 43, 2, 1000, { 2000 } },
        { 43, 0xFFFF, 1000, { 1990, 2000, 2000 } }, // unknown sub-model: the model decides
        { 0xFFFF, 1, 1000, {} },
        { 44, 1, 1000, {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ(catalogue.availableVersions(device(c.model, c.subModel, c.running)), c.versions)
            << c.model << "/" << c.subModel << " on " << c.running;

    // Two files of one version: the first catalogued is the one found.
    EXPECT_EQ(catalogue.findFileForDevice(device(43, 1, 2010), 2000), shared.quop("b.quop"));
    // The floor holds for finding a file too: a.quop has this version, but a device of family 4 on
    // 2.010 gets an empty path.
    EXPECT_EQ(catalogue.findFileForDevice(device(43, 1, 2010), 1990), "");
    EXPECT_EQ(catalogue.latestVersionForDevice(device(43, 1, 1000)), 2000);
}

TEST(QuopManagerWebFile, FindsTheMappedArchiveInsideTheWebFolderOnly)
{
    Shared shared;
    // The only archive that exists, so a mapping to old.zip leads to a file that cannot be opened.
    writeBytes(shared.folders.web + "gw.zip", { 'z' });
    // This file is never written: the mapping is looked up by the file name at the end of the
    // path, and the firmware itself need not exist.
    const std::string firmware = shared.quop("gw.quop");
    const std::string deepIndex = R"({"Files_mapping":)" + std::string(1000000, '[');
    // The quote is the trap. A depth check that started at the first byte would take it for the
    // start of a string and the brackets for its text, while the reader skips three bytes and
    // meets the brackets as nesting.
    const std::string bomDeepIndex = "\xEF\"x" + std::string(1000000, '[');
    // Well formed and flat, so only its length, a little over 1 MiB, gives a reason to refuse it.
    const std::string hugeIndex = R"({"Files_mapping":[], "x": ")" + std::string(1024 * 1024, ' ') + "\"}";
    // Some rows point into the strings above through c_str(), so those must outlive the table and
    // stay unchanged.
    const struct {
        const char* what;
        const char* index; // null: no index file
        int code;
        std::string out;
    } cases[] = {
        { "mapped", R"({"Files_mapping":[{"product_firmware_file":"x.quop","web_file":"x.zip"},
                       {"product_firmware_file":"gw.quop","web_file":"gw.zip"}]})",
            0, shared.folders.web + "gw.zip" },
        { "first wins", R"({"Files_mapping":[{"product_firmware_file":"gw.quop","web_file":"old.zip"},
                           {"product_firmware_file":"gw.quop","web_file":"gw.zip"}]})",
            QVN_ERR_FILE_CANNOT_OPEN, shared.folders.web + "old.zip" },
        { "not mapped", R"({"Files_mapping":[{"product_firmware_file":"GW.quop","web_file":"gw.zip"}]})",
            QVN_ERR_FILE_CANNOT_OPEN, "" },
        { "no index", nullptr, QVN_ERR_FILE_CANNOT_OPEN, "" },
        { "no mapping", R"({"Other":[]})", QVN_ERR_QUOP_MAPPING_JSON, "" },
        { "member missing", R"({"Files_mapping":[{"product_firmware_file":"gw.quop"}]})", QVN_ERR_QUOP_MAPPING_JSON,
            "" },
        { "not json", R"({"Files_mapping":[)", QVN_ERR_QUOP_MAPPING_JSON, "" },
        // Nesting that would take the JSON reader's descent through the stack is not read, nor
        // is it hidden behind a first byte 0xEF, which the reader steps over with the two after it.
        { "nested a million deep", deepIndex.c_str(), QVN_ERR_QUOP_MAPPING_JSON, "" },
        { "nested behind 0xEF", bomDeepIndex.c_str(), QVN_ERR_QUOP_MAPPING_JSON, "" },
        { "larger than any index", hugeIndex.c_str(), QVN_ERR_QUOP_MAPPING_JSON, "" },
        { "a byte order mark", "\xEF\xBB\xBF" R"({"Files_mapping":[{"product_firmware_file":"gw.quop","web_file":"gw.zip"}]})",
            0, shared.folders.web + "gw.zip" },
        { "parent", R"({"Files_mapping":[{"product_firmware_file":"gw.quop","web_file":"../quop/gw.quop"}]})",
            QVN_ERR_QUOP_WEB_FILE_NAME, "" },
        { "dot dot", R"({"Files_mapping":[{"product_firmware_file":"gw.quop","web_file":".."}]})",
            QVN_ERR_QUOP_WEB_FILE_NAME, "" },
        { "absolute", R"({"Files_mapping":[{"product_firmware_file":"gw.quop","web_file":"/etc/passwd"}]})",
            QVN_ERR_QUOP_WEB_FILE_NAME, "" },
        { "backslash", R"({"Files_mapping":[{"product_firmware_file":"gw.quop","web_file":"..\\gw.zip"}]})",
            QVN_ERR_QUOP_WEB_FILE_NAME, "" },
    };
    // One catalogue serves all rows while the index changes under it, so an answer kept from an
    // earlier index would show up as a wrong result.
    QuopManager catalogue(shared.folders);
    for (const auto& c : cases) {
        std::filesystem::remove(shared.folders.shared + "file_mappings.json");
        if (c.index) {
            const std::string text = c.index;
            writeBytes(shared.folders.shared + "file_mappings.json", Bytes(text.begin(), text.end()));
        }
        // A value that no row expects, to prove that the call overwrites the output on failure
        // too, be it with an empty string or with the path that could not be opened.
        std::string out = "stale";
        EXPECT_EQ(catalogue.findWebFile(firmware, out), c.code) << c.what;
        EXPECT_EQ(out, c.out) << c.what;
    }

    // The index of the last row is still in place and would give a file name error. The result 0
    // with an empty path shows that a missing web folder settles the answer first and counts as
    // having no web file.
    std::filesystem::remove_all(shared.folders.web);
    std::string out = "stale";
    EXPECT_EQ(catalogue.findWebFile(firmware, out), 0);
    EXPECT_EQ(out, "");
}

namespace {

// Stops the catalogue's loading thread while it opens a file, until released.
class HoldingLogger : public CommonLib::Logger {
public:
    HoldingLogger()
        : CommonLib::Logger(false)
    {
    }
    void logf(int, const char* format, ...) override
    {
        // Compares the format string, not the finished message, over the 12 characters of "Opening
        // file". Other messages are dropped, and rewording that message in the catalogue would
        // keep this logger from ever holding.
        if (std::strncmp(format, "Opening file", 12) == 0)
            m_opening.hold();
    }
    bool waitUntilHolding() { return m_opening.waitUntilHeld(); }
    void release() { m_opening.release(); }

private:
    HeldCall m_opening;
};

} // namespace

// A file that takes long to open holds up its own loading, not every other look-up.
TEST(QuopManagerLoad, LookUpsGoOnWhileAFileIsBeingOpened)
{
    Shared shared;
    writeProductFirmware(shared.quop("a_good.quop"), 2000);
    QuopManager catalogue(shared.folders);
    auto logger = std::make_shared<HoldingLogger>();
    std::thread loading([&] { catalogue.loadFolder(logger); });
    // Kept in a variable instead of asserted here: an ASSERT would leave the test with the thread
    // still joinable, and destroying such a std::thread ends the program.
    const bool holding = logger->waitUntilHolding();
    // The async policy makes the look-up run on its own thread; a deferred one would never become
    // ready in the timed wait below.
    auto lookUp = std::async(std::launch::async, [&] {
        return std::make_pair(catalogue.paths(), catalogue.failures().size());
    });
    const bool answered = lookUp.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    // Has to come before the join, which would otherwise wait for a thread that is still held. It
    // also lets a blocked look-up finish, since the future's destructor waits for it.
    logger->release();
    loading.join();
    ASSERT_TRUE(holding) << "the loading never opened the file";
    ASSERT_TRUE(answered) << "a look-up waited for the file being opened";
    const auto [paths, failures] = lookUp.get();
    // The look-up answered while the loading thread was still held, so it listed the file without
    // that thread's result.
    EXPECT_EQ(paths, std::vector<std::string> { shared.quop("a_good.quop") });
    EXPECT_EQ(failures, 0u);
    // With both threads done, the file is still listed once, not once for each of them.
    EXPECT_EQ(catalogue.paths(), std::vector<std::string> { shared.quop("a_good.quop") });
}

} // namespace quop_manager_test_cases
