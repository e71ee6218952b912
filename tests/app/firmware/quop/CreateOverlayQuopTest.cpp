/*
 * Builds overlay files from a generated product file and checks their header, the image stamped
 * for the device, and the refusals. Each test works in a temporary folder: it writes a source
 * file, gives the builder a device, calls create, and reads the output back through MemFile. A
 * later serialise call writes the builder's overlay again with another platform list, so it
 * depends on an earlier create. The last test covers the private folder that can hold such an
 * output.
 */
#include "app/firmware/images/QuorBinaryParser.h"
#include "app/firmware/quop/CreateOverlayQuop.h"
#include "app/firmware/quop/ProgrammingFile.h"
#include "app/firmware/quop/QuopFixture.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "model/devices/IdentityRecords.h"
#include "model/devices/NMEADeviceInfo.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

namespace create_overlay_quop_test_cases {

using namespace QuorKitLib;
using namespace quopfixture;

namespace {

// Model 7 with sub-model 3 is a device of platform 5, the platform the fixture's files list.
std::shared_ptr<NMEADeviceInfo> device(std::uint16_t modelId = 7, std::uint16_t subModelId = 3)
{
    auto info = std::make_shared<NMEADeviceInfo>(NMEAname(0x42), 20, true, true, false);
    // The braces zero the fields that are not set below.
    QuorKitLib::HardwareInfoReply hardware {};
    hardware.modelId = modelId;
    hardware.subModelId = subModelId;
    info->setHardwareInfo(hardware);
    QuorKitLib::ProductInfoRecord product {};
    product.format = 17;
    std::strcpy(product.softwareVersion, "1.030,1.000");
    info->setProductInfo(product);
    return info;
}

// Returns the code of the QuorErr thrown by the call, or 0 when nothing was thrown. Any other
// exception passes through and fails the test.
int thrownCode(const std::function<void()>& call)
{
    try {
        call();
    } catch (const CommonLib::QuorErr& e) {
        return e.code();
    }
    return 0;
}

// The folder is declared first because the paths and the builder are initialised from it; it is
// also destroyed last, after everything that refers to it.
struct Overlay {
    quopfixture::TempFolder folder;
    std::string source = folder / "gw.quop";
    std::string output = folder / "ProgramOverlayOV.quop";
    CreateOverlayQuop builder { folder.path() };
    Overlay()
    {
        writeProductFirmware(source, 2010);
        builder.setDevice(device());
    }
    std::string plaintext()
    {
        MemFile file;
        file.read(output, ProgrammingFile::maxFileSize);
        // Checked here so that every test reading the output also checks the id it was written
        // with.
        EXPECT_EQ(file.encryptId(), CreateOverlayQuop::outputEncryptId);
        return std::string(file.text(), file.size());
    }
};

} // namespace

TEST(CreateOverlayQuop, WritesTheCharacterisedFirmwareBehindAnOverlayHeader)
{
    Overlay overlay;
    // Kept to show at the end that create leaves the source file untouched.
    const Bytes sourceBefore = readBytes(overlay.source);
    overlay.builder.create(overlay.source, overlay.output, 7, 3);

    // The platform follows from the device set on the builder, and 2010 is the version the source
    // was written with.
    const std::string header = "<quopmeta><vs>1</vs><ovrlysz>1</ovrlysz><fwvs>2010</fwvs><platform>5</platform>"
                               "<app>2</app></quopmeta>";
    EXPECT_EQ(overlay.builder.header(), header);
    const std::string text = overlay.plaintext();
    ASSERT_EQ(text.compare(0, header.size(), header), 0);

    MemBlocks image;
    QuorBinaryParser parser;
    // The image starts directly after the header text, without a separator, so the parser is given
    // the remainder only.
    parser.readHeader(
        reinterpret_cast<const std::uint8_t*>(text.data()) + header.size(), text.size() - header.size(), image);
    EXPECT_EQ(parser.svId(), CreateOverlayQuop::productSvId);
    EXPECT_EQ(image.read_u16(0x8008208), 2010);
    EXPECT_EQ(image.read_u16(0x800820E), 7); // model and sub-model stamped for the device
    EXPECT_EQ(image.read_u16(0x8008210), 3);
    EXPECT_EQ(readBytes(overlay.source), sourceBefore);

    // Read back as a programming file the overlay parses but carries no image CRC.
    try {
        // Opening must throw; reaching the next line means the overlay was accepted as a full
        // programming file.
        ProgrammingFile().open(overlay.output);
        ADD_FAILURE() << "opened";
    } catch (const CommonLib::QuorErr& e) {
        EXPECT_EQ(e.code(), QVN_ERR_FILE_BAD_CRC);
        EXPECT_NE(e.getMessage().find("Invalid File CRC"), std::string::npos);
    }
}

// The device given to the builder is always the default one; the rows vary the model and sub-model
// passed to create, or leave the device out. Code 0 marks the row that must succeed.
TEST(CreateOverlayQuop, RefusesDevicesAndPlatformsTheFileIsNotFor)
{
    const struct {
        const char* what;
        std::uint16_t model, subModel;
        bool withDevice;
        int code;
    } cases[] = {
        { "model 66", 66, 0xFFFE, true, 0 },
        { "model 67", 67, 3, true, QVN_ERR_OVERLAY_DEVICE_INVALID },
        { "unknown sub-model", 7, 0xFFFF, true, QVN_ERR_OVERLAY_DEVICE_INVALID },
        { "no device", 7, 3, false, QVN_ERR_PLATFORM_MISMATCH },
    };
    for (const auto& c : cases) {
        quopfixture::TempFolder folder;
        writeProductFirmware(folder / "gw.quop", 2010);
        CreateOverlayQuop builder(folder.path());
        if (c.withDevice)
            builder.setDevice(device());
        EXPECT_EQ(
            thrownCode([&] { builder.create(folder / "gw.quop", folder / "out.quop", c.model, c.subModel); }), c.code)
            << c.what;
        // The output exists exactly when create succeeded, so a refusal must leave no file behind.
        EXPECT_EQ(std::filesystem::exists(folder / "out.quop"), c.code == 0) << c.what;
    }
}

TEST(CreateOverlayQuop, APlatformListMustBeOneTheProductFileWasBuiltFor)
{
    Overlay overlay;
    overlay.builder.create(overlay.source, overlay.output, 7, 3);
    const Bytes first = readBytes(overlay.output);

    // A list naming the source's own platform is accepted and raises the header's vs from 1 to 2.
    const std::vector<std::uint16_t> listed { 5 };
    overlay.builder.serialise(overlay.output, &listed);
    EXPECT_NE(overlay.plaintext().find("<vs>2</vs><ovrlysz>1</ovrlysz><fwvs>2010</fwvs><platform>5</platform>"),
        std::string::npos);

    const std::vector<std::uint16_t> foreign { 6, 12 };
    const Bytes before = readBytes(overlay.output);
    EXPECT_EQ(thrownCode([&] { overlay.builder.serialise(overlay.output, &foreign); }), QVN_ERR_PLATFORM_MISMATCH);
    // The refusal comes before the existing output is changed, so the file stays byte for byte the
    // same.
    EXPECT_EQ(readBytes(overlay.output), before);

    // An empty list counts as no list: vs is 1 again and the size matches the first output.
    const std::vector<std::uint16_t> empty;
    overlay.builder.serialise(overlay.output, &empty);
    EXPECT_EQ(readBytes(overlay.output).size(), first.size());
    EXPECT_NE(overlay.plaintext().find("<vs>1</vs>"), std::string::npos);
}

TEST(PrivateOutputFolder, IsAFolderOfItsOwnGoneWithItsContent)
{
    quopfixture::TempFolder temporary;
    std::string path;
    {
        PrivateOutputFolder a(temporary.path());
        PrivateOutputFolder b(temporary.path());
        // Copied, because the folder object is gone when the path is checked below.
        path = a.path();
        EXPECT_NE(a.path(), b.path());
        struct stat info { };
        ASSERT_EQ(::stat(a.path().c_str(), &info), 0);
        // The mask leaves the permission bits: the owner has full access, group and others none.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        // Puts a file inside, so the destructor has to remove a folder that is not empty.
        writeBytes(a.overlayPath(), { 1, 2, 3 });
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    // A missing parent is an error; it is not created along the way.
    EXPECT_EQ(thrownCode([&] { PrivateOutputFolder(temporary / "missing"); }), QVN_ERR_FOLDER_NOT_CREATED);
}

} // namespace create_overlay_quop_test_cases
