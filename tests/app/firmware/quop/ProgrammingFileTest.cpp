/*
 * Opens programming files written to a temporary folder and checks what ProgrammingFile makes of
 * them. A test builds a memory image, puts a meta header before its serialised body, writes both
 * into an encrypted container and then opens it; the result is compared with the image it came
 * from. The header and the body must agree: the header's CRC has to match the image obtained after
 * decoding and, for an ELF2 main application, after stamping. Failures arrive as QuorErr and must
 * leave the object closed and empty, even if it held a good file before.
 */
#include "app/firmware/images/MemBlock.h"
#include "app/firmware/quop/ProgrammingFile.h"
#include "app/firmware/quop/QuopFixture.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/Logger.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace programming_file_test_cases {

using namespace QuorKitLib;
using namespace quopfixture;

namespace {

std::string loggedText(CommonLib::Logger& logger)
{
    std::ostringstream out;
    logger.writeRows(out, false);
    return out.str();
}

// Writes with encrypt id 0, so malformed text that metaHeader could not produce still reaches the
// parser through the normal container.
void writePlaintext(const std::string& path, const std::string& text)
{
    MemFile().writeEncrypted(path, reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), 0);
}

// Intel HEX text of the bytes from the address on, 16 bytes a record, under one extended
// linear address record.
std::string intelHex(std::uint32_t address, const Bytes& bytes)
{
    auto record = [](std::uint16_t offset, std::uint8_t type, const Bytes& data) {
        // The checksum covers the length, both address bytes, the type and the data, so the sum
        // starts with the header fields before the data loop adds the rest.
        unsigned sum = static_cast<unsigned>(data.size()) + (offset >> 8) + (offset & 0xFF) + type;
        char head[16];
        std::snprintf(head, sizeof head, ":%02X%04X%02X", static_cast<unsigned>(data.size()), offset, type);
        std::string line = head;
        for (const std::uint8_t b : data) {
            char pair[3];
            std::snprintf(pair, sizeof pair, "%02X", b);
            line += pair;
            sum += b;
        }
        char check[8];
        // The check byte brings the record's sum to 0 modulo 256: the end record sums to 1 and
        // gets FF. The outer mask handles a sum whose low byte is already 0, where 0x100 must
        // print as 00.
        std::snprintf(check, sizeof check, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
        return line + check;
    };
    // Type 4 supplies the upper 16 address bits, 0x0800 for 0x8008000; the data records then carry
    // the lower 16, starting at 0x8000.
    std::string text
        = record(0, 4, { static_cast<std::uint8_t>(address >> 24), static_cast<std::uint8_t>(address >> 16) });
    // Forty bytes give records of 16, 16 and 8 at 0x8000, 0x8010 and 0x8020. The offset is cut to
    // 16 bits and the upper half is written once, so the bytes must not cross a 64 KiB boundary.
    for (std::size_t at = 0; at < bytes.size(); at += 16)
        text += record(static_cast<std::uint16_t>((address & 0xFFFF) + at), 0,
            Bytes(bytes.begin() + static_cast<long>(at),
                bytes.begin() + static_cast<long>(std::min(at + 16, bytes.size()))));
    return text + record(0, 1, {});
}

// An STM32F107 bootloader at the start of flash: its CVT pointer near the end of flash.
MemBlocks bootloaderImage()
{
    MemBlocks image;
    Bytes code(0x400, 0x11);
    image.addBlock(0x8000000, static_cast<std::uint32_t>(code.size()), code.data());
    // The eight bytes hold two pointers. The first is set below; the second, where
    // mainApplicationImage puts its own, stays 0xFFFFFFFF, which keeps this image from looking
    // like a main application.
    Bytes pointers(8, 0xFF);
    image.addBlock(0x803FFF8, 8, pointers.data());
    image.write_u32(0x803FFF8, 0x8000200);
    return image;
}

} // namespace

TEST(ProgrammingFileOpen, OpensAProductFirmwareFileMadeByOurOwnWriter)
{
    quopfixture::TempFolder folder;
    const std::string path = folder / "gw.quop";
    // 2010 is written into the image and agrees with the 2.010 in the fixture's header, so the
    // version is the same from either source.
    MemBlocks original = mainApplicationImage(2010);
    writeQuop(path, original);

    auto logger = std::make_shared<CommonLib::Logger>(false);
    ProgrammingFile file;
    file.open(path, logger);
    EXPECT_TRUE(file.isOpen());
    EXPECT_TRUE(file.isProductFirmware());
    EXPECT_EQ(file.kind(), IProgrammingFile::kindMainApplication);
    EXPECT_EQ(file.cvtVersion(), 2010);
    EXPECT_EQ(file.path(), path);
    EXPECT_TRUE(file.image()->compare(original));
    EXPECT_EQ(file.bodyVariantIds(), std::vector<std::int32_t> { 0x110000 });
    EXPECT_TRUE(file.hasModelId(43));
    EXPECT_TRUE(file.hasSubModelId(1));
    EXPECT_TRUE(file.hasPlatform(5));
    EXPECT_EQ(file.architectureId(), 9);
    char crcLine[64];
    // Both numbers are the same because the fixture's header names the image's own CRC.
    std::snprintf(crcLine, sizeof crcLine, "Hex CRC 0x%08X : Meta CRC 0x%08X", original.crc32(), original.crc32());
    const std::string logged = loggedText(*logger);
    EXPECT_NE(logged.find("File '" + path + "'"), std::string::npos);
    EXPECT_NE(logged.find(crcLine), std::string::npos);

    // Through the file manager's factory the same file opens alike.
    auto made = ProgrammingFile::create();
    made->open(path);
    EXPECT_EQ(made->kind(), IProgrammingFile::kindMainApplication);
    EXPECT_EQ(made->firmwareVersion(), 2010);
}

TEST(ProgrammingFileOpen, AFailedOpenLeavesNothingOfThisOrTheEarlierFile)
{
    quopfixture::TempFolder folder;
    const std::string good = folder / "good.quop";
    writeProductFirmware(good, 1990);

    MemBlocks image = mainApplicationImage(2000);
    // The two calls return separate temporaries, one giving the pointer and the other the size.
    // That works because the same image and header yield equal bytes, and both live until the
    // string has copied them.
    const std::string body(reinterpret_cast<const char*>(plaintext(image).data()), plaintext(image).size());
    // The format name must match exactly, so "Binary" is refused like an empty one. The two texts
    // with incomplete headers show that codes MetaQuopTest sees returned by parse are thrown by
    // open, and the last case cuts three bytes off the end of the body.
    const struct {
        const char* name;
        Header header;
        std::string text; // used when not empty, in place of the header's file
        int code;
        const char* message; // the end of the error text; empty: the decoder's own
    } cases[] = {
        { "noformat.quop", Header().withFormat(""), "", QVN_ERR_QUOP_FIRMWARE_FORMAT, ": Invalid Firmware type \"\"" },
        { "caps.quop", Header().withFormat("Binary"), "", QVN_ERR_QUOP_FIRMWARE_FORMAT,
            ": Invalid Firmware type \"Binary\"" },
        { "crc.quop", Header().withCrcText("0x12345678"), "", QVN_ERR_FILE_BAD_CRC, ": Invalid File CRC" },
        { "noend.quop", {}, "<quopmeta><encrypt_id>0</encrypt_id>", QVN_ERR_QUOP_NO_META_END, ": Failed to Parse XML" },
        { "noid.quop", {}, "<quopmeta><firmware_format>binary</firmware_format></quopmeta>", QVN_ERR_QUOP_NO_ENCRYPT_ID,
            ": Failed to Parse XML" },
        { "body.quop", {}, body.substr(0, body.size() - 3), QVN_ERR_FIRMWARE_BODY, "" },
    };
    for (const auto& c : cases) {
        const std::string path = folder / c.name;
        if (c.text.empty())
            writeQuop(path, image, c.header);
        else
            writePlaintext(path, c.text);

        ProgrammingFile file;
        // A good file is opened first so that anything surviving the failed open would show in the
        // checks below.
        file.open(good);
        ASSERT_TRUE(file.isOpen());
        try {
            file.open(path, nullptr);
            ADD_FAILURE() << c.name << " opened";
        } catch (const CommonLib::QuorErr& e) {
            EXPECT_EQ(e.code(), c.code) << c.name;
            const std::string expected = std::string(c.message);
            // An empty message means the error comes from the decoder, so its text and origin are
            // left unchecked and the code alone counts.
            if (!expected.empty()) {
                EXPECT_EQ(e.getMessage(), "File \"" + path + "\"" + expected) << c.name;
                EXPECT_EQ(e.where(), "ProgrammingFile::open");
            }
        }
        EXPECT_FALSE(file.isOpen()) << c.name;
        EXPECT_EQ(file.kind(), IProgrammingFile::kindNothing) << c.name;
        // The image can still be reached after a failure, but it has no blocks.
        EXPECT_EQ(file.image()->blockCount(), 0u) << c.name;
        EXPECT_FALSE(file.meta().isValid()) << c.name;
        EXPECT_TRUE(file.modelIds().empty()) << c.name;
        EXPECT_EQ(file.cvtVersion(), 0) << c.name;
    }
}

TEST(ProgrammingFileOpen, FilesAtTheSizeLimitAreRefusedBeforeAnyParse)
{
    quopfixture::TempFolder folder;
    writeProductFirmware(folder / "big.quop", 2000);
    // The file grows with zeros behind a valid start. A size equal to the limit is already
    // refused, so the largest file accepted is one byte smaller.
    std::filesystem::resize_file(folder / "big.quop", ProgrammingFile::maxFileSize);
    try {
        ProgrammingFile().open(folder / "big.quop");
        ADD_FAILURE() << "opened";
    } catch (const CommonLib::QuorErr& e) {
        EXPECT_EQ(e.code(), QVN_ERR_FILE_TOO_BIG);
    }
}

TEST(ProgrammingFileOpen, ClassifiesTheImage)
{
    quopfixture::TempFolder folder;
    MemBlocks product = mainApplicationImage(2000);
    MemBlocks bootloader = bootloaderImage();
    // The same bootloader image is a bootloader with model 40 and one for another model with 41,
    // so the header takes part in the decision. A known architecture that does not suit the image
    // and an unknown one both leave the kind undetermined, and the unknown one is also logged. In
    // these cases the file counts as open without being product firmware.
    const struct {
        const char* name;
        MemBlocks* image;
        Header header;
        int kind;
        const char* logged; // a line the logger must hold, or empty
    } cases[] = {
        { "boot.quop", &bootloader, Header().withModels("<model_id>40</model_id>"), IProgrammingFile::kindBootloader,
            "" },
        // Told apart from a file that did not open.
        { "other.quop", &bootloader, Header().withModels("<model_id>41</model_id>"),
            IProgrammingFile::kindBootloaderOtherModel, "" },
        { "str712.quop", &product, Header().withArchitecture("ARM STR712"), IProgrammingFile::kindUndetermined, "" },
        { "unknown.quop", &product, Header().withArchitecture("Z80"), IProgrammingFile::kindUndetermined,
            "ProgrammerModifier unknown Architecture ID" },
    };
    for (const auto& c : cases) {
        writeQuop(folder / c.name, *c.image, c.header);
        auto logger = std::make_shared<CommonLib::Logger>(false);
        ProgrammingFile file;
        file.open(folder / c.name, logger);
        EXPECT_EQ(file.kind(), c.kind) << c.name;
        EXPECT_TRUE(file.isOpen()) << c.name;
        EXPECT_FALSE(file.isProductFirmware()) << c.name;
        // Tests the first character, which is the terminator when no log line is expected.
        if (*c.logged) {
            EXPECT_NE(loggedText(*logger).find(c.logged), std::string::npos) << c.name;
        }
    }
}

TEST(ProgrammingFileOpen, AnIntelHexBodyIsJoinedIntoWholeBlocks)
{
    quopfixture::TempFolder folder;
    // The bytes fall from 200 to 161 without a repeat, so records that were swapped or lost would
    // change the comparison.
    Bytes bytes(40);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(200 - i);
    MemBlocks expected;
    expected.addBlock(0x8008000, static_cast<std::uint32_t>(bytes.size()), bytes.data());
    const std::string text
        = metaHeader(expected, Header().withFormat("intel").withEncryptId(3)) + intelHex(0x8008000, bytes);
    // The container's id must be the 3 named in the header. The header's CRC is taken from the
    // expected image, not from the hex text.
    MemFile().writeEncrypted(folder / "hex.quop", reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), 3);

    ProgrammingFile file;
    file.open(folder / "hex.quop");
    EXPECT_TRUE(file.isOpen());
    EXPECT_EQ(file.image()->blockCount(), 1u);
    EXPECT_TRUE(file.image()->compare(expected));
    // A hex body carries no variant id, yet the list is not empty: it holds the single value
    // svVoid.
    EXPECT_EQ(file.bodyVariantIds(), std::vector<std::int32_t> { ParseQuop::svVoid });
}

namespace {

// Appends the lowest byte first, whatever the byte order of the machine: 0x110000 becomes 00 00 11
// 00.
void putLe32(Bytes& body, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        body.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// An ELF2 body without digest or footer holding the image's blocks as segments.
Bytes elf2Body(MemBlocks& image)
{
    Bytes body;
    putLe32(body, 0x110000);
    putLe32(body, 16);
    // Holds the place of the total length, which is known once the padding is in and is then
    // written at offset 8.
    putLe32(body, 0);
    putLe32(body, 0);
    Bytes imageHeader(24, 0);
    imageHeader[0] = 0xE9;
    // The count is one byte, so an image of more than 255 blocks would not be described correctly.
    imageHeader[1] = static_cast<std::uint8_t>(image.blockCount());
    body.insert(body.end(), imageHeader.begin(), imageHeader.end());
    // The checksum takes in the segments' data but not their addresses and lengths.
    std::uint8_t checksum = 0xEF;
    for (const MemBlock& block : image.blocks()) {
        Bytes data(block.length);
        image.read_u8Array(block.start, data.data(), block.length);
        putLe32(body, block.start);
        putLe32(body, block.length);
        body.insert(body.end(), data.begin(), data.end());
        for (const std::uint8_t b : data)
            checksum ^= b;
    }
    // Adds 1 to 16 bytes, so the last one is free for the checksum even if the size is already a
    // multiple of 16. The images here have blocks of 0x400 and 8 bytes: 16 + 24 + 1032 + 16 = 1088
    // is such a multiple and grows to 1104.
    body.resize(body.size() + 16 - body.size() % 16, 0);
    body.back() = checksum;
    // The length includes the padding and checksum, so it can be taken only now; 1104 is stored as
    // 50 04 00 00.
    const auto end = static_cast<std::uint32_t>(body.size());
    for (int i = 0; i < 4; ++i)
        body[8 + i] = static_cast<std::uint8_t>(end >> (8 * i));
    return body;
}

// The CRC text is passed in because stamping changes the image on opening, and the header must
// name the CRC of the stamped image while the body holds the unstamped one.
void writeElf2(const std::string& path, MemBlocks& image, const std::string& crc32Id, const std::string& models)
{
    const std::string header = metaHeader(image,
        Header()
            .withFormat("elf2_binary")
            .withModels(models)
            .withCrcText(crc32Id)
            .withExtra("<creation_date>AB2B</creation_date><creation_time>B3B0</creation_time>"));
    Bytes text(header.begin(), header.end());
    const Bytes body = elf2Body(image);
    text.insert(text.end(), body.begin(), body.end());
    // The 5 must equal the default encryptId of Header, which the text names.
    MemFile().writeEncrypted(path, text.data(), text.size(), 5);
}

} // namespace

TEST(ProgrammingFileOpen, AnElf2MainApplicationIsStampedWithTheHeadersCreationAndItsOwnCrc)
{
    quopfixture::TempFolder folder;
    MemBlocks built = mainApplicationImage(2100);
    // What the stamp must make of the image: date and time, then the CRC of the result.
    MemBlocks stamped = mainApplicationImage(2100);
    // The main information starts at 0x8008200, with the CRC at offset 4, the date at 10 and the
    // time at 12. The CRC is computed after the date and time are in and before its own field is
    // overwritten, so this order must be kept. The header needs a second CRC, taken over the
    // finished image.
    stamped.write_u16(0x800820A, 0xAB2B);
    stamped.write_u16(0x800820C, 0xB3B0);
    stamped.write_u32(0x8008204, stamped.crc32());
    char crc[16];
    std::snprintf(crc, sizeof crc, "0x%08X", stamped.crc32());
    writeElf2(folder / "elf.quop", built, crc, "<model_id>43</model_id>");

    ProgrammingFile file;
    file.open(folder / "elf.quop");
    EXPECT_EQ(file.kind(), IProgrammingFile::kindMainApplication);
    EXPECT_TRUE(file.image()->compare(stamped));
    EXPECT_EQ(file.bodyVariantIds(), std::vector<std::int32_t> { 0x110000 });

    // A bootloader image cannot be stamped: the parse fails.
    MemBlocks boot = bootloaderImage();
    writeElf2(folder / "boot.quop", boot, "0x00000001", "<model_id>40</model_id>");
    try {
        // The object still holds the previous file, so this also checks that a failed stamp closes
        // it.
        file.open(folder / "boot.quop");
        ADD_FAILURE() << "opened";
    } catch (const CommonLib::QuorErr& e) {
        EXPECT_EQ(e.code(), QVN_ERR_QUOP_NOT_MAIN_APPLICATION);
        // The slash binds tighter than the plus signs, so the folder and name are joined before
        // the rest of the message.
        EXPECT_EQ(e.getMessage(), "File \"" + folder / "boot.quop" + "\": Failed to Parse XML");
    }
    EXPECT_FALSE(file.isOpen());
}

// Characterising the opened product firmware patches its image through the main-information
// structure: the header's firmware CRC, the device's model and sub-model go in; an image
// without that structure is refused with nothing written.
TEST(ProgrammingFileCharacterise, PatchesTheMainInformationOrRefusesAnImageWithout)
{
    quopfixture::TempFolder folder;
    const std::string path = folder / "gw.quop";
    MemBlocks original = mainApplicationImage(2010);
    writeQuop(path, original, Header().withExtra("<firmware_crc>0x600DF00D</firmware_crc>\r\n"));

    ProgrammingFile file;
    file.open(path);
    file.characteriseMainApplication({ 13, 12, 2026 }, { 12, 0, 0, 0, 0 }, 40, 3, nullptr);
    // Offsets 4, 14 and 16 of the structure hold the CRC, model and sub-model. The 40 and 3 come
    // from the call and differ from the header's 43 and 1, so the test tells the two sources
    // apart.
    MemBlocks& image = *file.image();
    EXPECT_EQ(image.read_u32(0x8008200 + 4), 0x600DF00Du);
    EXPECT_EQ(image.read_u16(0x8008200 + 14), 40);
    EXPECT_EQ(image.read_u16(0x8008200 + 16), 3);

    MemBlocks bare = mainApplicationImage(2010);
    bare.write_u32(0x8008100, 5); // the table's one entry is no longer the main information
    // The header is made anew from the changed image, so its CRC matches and the open succeeds;
    // the refusal then comes from the characterising step.
    writeQuop(path, bare);
    file.open(path);
    // A copy of the blocks, compared after the refusal to show that nothing was patched before the
    // error was raised.
    MemBlocks before = *file.image();
    try {
        file.characteriseMainApplication({ 13, 12, 2026 }, { 12, 0, 0, 0, 0 }, 40, 3, nullptr);
        ADD_FAILURE() << "an image without main information was characterised";
    } catch (const CommonLib::QuorErr& e) {
        EXPECT_EQ(e.code(), QVN_ERR_FIRMWARE_BODY);
    }
    EXPECT_TRUE(file.image()->compare(before));
}

} // namespace programming_file_test_cases
