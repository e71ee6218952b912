/*
 * Builds small synthetic firmware images and checks what ProgramModifyMain finds in them and
 * writes into them. A table in the image leads to the main information, name, product and
 * configuration structures. The helpers lay out that table and known structure contents, then a
 * test constructs the object over the image, calls a setter and reads the same image back by
 * address. The object works on the caller's image, so contents must be in place before
 * construction and changes show up directly. Refusals are checked against a snapshot of the bytes.
 */
#include "app/firmware/images/IImageHeader.h"
#include "app/firmware/images/MemBlocks.h"
#include "app/firmware/images/ProgramModifyMain.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace program_modify_main_test_cases {

using namespace QuorKitLib;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Stands in for a real header with fixed answers. Only the name can be changed, because it decides
// the image type in the first test.
struct Header : IImageHeader {
    std::string name;
    int architectureId() const override { return 11; }
    std::uint32_t firmwareCrc() const override { return 0x600DF00D; }
    bool listsModelId(std::uint16_t) const override { return false; }
    std::string deviceName() const override { return name; }
};

// These addresses lie inside the 0x800-byte block that mainImage() adds at 0x8020000. A structure
// moved outside it would make the helper's writes fail, as there would be no block to write to.
constexpr std::uint32_t kCvt = 0x8020100;
constexpr std::uint32_t kMainInfo = 0x8020200;
constexpr std::uint32_t kName = 0x8020300;
constexpr std::uint32_t kProduct = 0x8020400;
constexpr std::uint32_t kConfig = 0x8020500;

// An STM32F207 main application at 0x8020000 with its CVT pointer word at 0x807FFFC. The CVT
// lists the given entries; the structures are filled with recognisable values.
MemBlocks mainImage(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& entries)
{
    MemBlocks image;
    // What is not written later stays 0xFF like erased flash, including the unused entries of the
    // table.
    Bytes code(0x800, 0xFF);
    image.addBlock(0x8020000, static_cast<std::uint32_t>(code.size()), code.data());
    Bytes pointer(4, 0xFF);
    image.addBlock(0x807FFFC, 4, pointer.data());
    image.write_u32(0x807FFFC, kCvt);
    // An entry takes 8 bytes, a number and then an address. Entry 1, for example, has its number
    // at 0x8020108 and its address at 0x802010C.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        image.write_u32(kCvt + 8 * std::uint32_t(i), entries[i].first);
        image.write_u32(kCvt + 8 * std::uint32_t(i) + 4, entries[i].second);
    }
    // The structures are filled whether or not the table lists them. An image made without an
    // entry still holds the data, so a test can show that it is found through the table and not at
    // a fixed place.
    image.write_u16(kMainInfo + 8, 2420);
    const Bytes name = { 1, 2, 3, 4, 5, 6, 7, 8, 0x21, 0x22 };
    image.write_u8Array(kName, name.data(), 10);
    const std::string model = "Gateway";
    // The seven characters have no terminator; the bytes after them are still 0xFF, and modelId()
    // must nevertheless return just the text.
    image.write_u8Array(kProduct + 8, reinterpret_cast<const std::uint8_t*>(model.data()), 7);
    return image;
}

MemBlocks fullImage()
{
    MemBlocks image
        = mainImage({ { 2, kMainInfo }, { 21, kName }, { 17, kProduct }, { 18, kConfig }, { 16, 0x8020010 } });
    // Three empty texts.
    const Bytes texts = { 2, 1, 2, 1, 2, 1 };
    // The first byte of a text is its length and counts itself and the byte after it, so 2 means
    // no characters. The texts have to be valid in an ordinary image, because the constructor
    // throws on a bad length.
    image.write_u8Array(kConfig + 4, texts.data(), 6);
    return image;
}

// Flattens the image so that a refused change can be compared with the state before it.
Bytes bytesOf(MemBlocks& image)
{
    Bytes out;
    image.appendBytes(out);
    return out;
}

// Texts lie end to end, each starting where the one before it stops. The caller supplies the
// complete record with its length byte, which may deliberately be wrong.
void putConfigTexts(MemBlocks& image, const std::vector<Bytes>& texts)
{
    std::uint32_t at = kConfig + 4;
    for (const Bytes& text : texts) {
        image.write_u8Array(at, text.data(), static_cast<std::uint32_t>(text.size()));
        at += static_cast<std::uint32_t>(text.size());
    }
}

TEST(ProgramModifyMain, IsFoundAsAMainApplicationOrAsTheBootBootloaderShell)
{
    MemBlocks image = fullImage();
    Header header;
    EXPECT_EQ(ProgramModifyMain(image, header).imageType(), ProgramModifyBase::imageMainApplication);
    // The image bytes stay the same; only the device name in the header changes the type.
    header.name = "BootBootloader-2";
    EXPECT_EQ(ProgramModifyMain(image, header).imageType(), ProgramModifyBase::imageBootBoot);
}

TEST(ProgramModifyMain, CharacterisationWritesCrcModelDateAndTimeAndReadsThemBack)
{
    MemBlocks image = fullImage();
    Header header;
    ProgramModifyMain main(image, header);
    EXPECT_EQ(main.version(), 2420);
    main.characteriseProductFirmware(0xCAFEF00D, 40, 3, { 1, 1, 1900 }, { 12, 0, 0, 0, 0 });
    EXPECT_EQ(image.read_u32(kMainInfo + 4), 0xCAFEF00Du);
    EXPECT_EQ(image.read_u16(kMainInfo + 10), 1);
    // Noon is 43200 s, and 43200 * 512 / 675 = 32768, half of the 16-bit range. The date word just
    // before it counts days, with 1 January 1900 as day 1.
    EXPECT_EQ(image.read_u16(kMainInfo + 12), 32768);
    EXPECT_EQ(image.read_u16(kMainInfo + 14), 40);
    EXPECT_EQ(image.read_u16(kMainInfo + 16), 3);
    const auto& info = main.mainInfo();
    EXPECT_EQ(std::make_tuple(info.date.day, info.date.month, info.date.year), std::make_tuple(1, 1, 1900));
    EXPECT_EQ(std::make_tuple(info.time.hours, info.time.minutes, info.time.seconds), std::make_tuple(12, 0, 0));
    EXPECT_EQ(info.crc, 0xCAFEF00Du);

    main.setCreationDateTime({ 13, 12, 2026 }, { 23, 59, 59, 0, 0 });
    // 86399 s in units of 675/512 s, read back to the nearest whole second below.
    EXPECT_EQ(image.read_u16(kMainInfo + 12), 86399u * 512 / 675);
    EXPECT_EQ(std::make_tuple(main.mainInfo().date.day, main.mainInfo().date.month, main.mainInfo().date.year),
        std::make_tuple(13, 12, 2026));
    // The stored time is 65535, the largest 16-bit value. It stands for about 86398.8 s, slightly
    // less than the 86399 s put in, so only the hour is compared.
    EXPECT_EQ(main.mainInfo().time.hours, 23);
}

TEST(ProgramModifyMain, CharacterisingAnImageWithoutMainInformationIsRefusedAndChangesNothing)
{
    // Entry 2 is left out, so the main information cannot be located. Construction still succeeds,
    // and the refusal comes only when something has to be written there.
    MemBlocks image = mainImage({ { 21, kName }, { 17, kProduct } });
    Header header;
    ProgramModifyMain main(image, header);
    const Bytes before = bytesOf(image);
    try {
        main.characteriseProductFirmware(1, 40, 0, { 1, 1, 2026 }, { 0, 0, 0, 0, 0 });
        FAIL() << "no main information";
    } catch (const CommonLib::QuorErr& error) {
        EXPECT_EQ(error.code(), QVN_ERR_FIRMWARE_BODY);
    }
    EXPECT_EQ(bytesOf(image), before);
}

TEST(ProgramModifyMain, ProductInfoGetsTheVersionAndSerialOrNothingForAVersionTooLong)
{
    {
        MemBlocks image = fullImage();
        Header header;
        ProgramModifyMain main(image, header);
        // The serial comes first and the version second. 1234 is written as "1.234," with its
        // comma, and the serial is padded with 0xFF to 32 bytes.
        main.setZavProductInfo(56789, 1234);
        Bytes version(6);
        image.read_u8Array(kProduct + 40, version.data(), 6);
        EXPECT_EQ(std::string(version.begin(), version.end()), "1.234,");
        Bytes serial(32);
        image.read_u8Array(kProduct + 104, serial.data(), 32);
        Bytes expected = { '5', '6', '7', '8', '9' };
        expected.resize(32, 0xFF);
        EXPECT_EQ(serial, expected);
        EXPECT_EQ(main.productInfo().modelSerialCode(), "56789");
        EXPECT_EQ(main.productInfo().modelId(), "Gateway");
    }
    {
        // A fresh image, so that the snapshot does not already contain the version written above.
        // The length must be checked before the first byte is stored.
        MemBlocks image = fullImage();
        Header header;
        ProgramModifyMain main(image, header);
        const Bytes before = bytesOf(image);
        EXPECT_THROW(main.setZavProductInfo(56789, 12345), CommonLib::QuorErr);
        EXPECT_EQ(bytesOf(image), before) << "not even the comma";
    }
}

TEST(ProgramModifyMain, TheNmeaNameGetsUniqueNumberAndManufacturerAndKeepsItsOtherBytes)
{
    MemBlocks image = fullImage();
    Header header;
    ProgramModifyMain main(image, header);
    main.setZavNmeaName(0x12345, 273);
    // The unique number takes the low 21 bits and the manufacturer the 11 above: 273 << 21 is
    // 0x22200000, which together with 0x12345 gives 0x22212345. These four bytes replace 1, 2, 3,
    // 4; the six after them stay.
    EXPECT_EQ(image.read_u32(kName), (273u << 21) | 0x12345u);
    Bytes rest(6);
    image.read_u8Array(kName + 4, rest.data(), 6);
    EXPECT_EQ(rest, (Bytes { 5, 6, 7, 8, 0x21, 0x22 }));
}

TEST(ProgramModifyMain, ConfigurationTextsAreReadAndImpossibleLengthsRefused)
{
    {
        MemBlocks image = fullImage();
        // Length 5 leaves three characters, "abc". The second record has 2 in its second byte and
        // reads as empty, but its length still has to be followed to reach the third.
        putConfigTexts(image, { { 5, 1, 'a', 'b', 'c' }, { 4, 2, 'x', 'y' }, { 2, 1 } });
        Header header;
        ProgramModifyMain main(image, header);
        EXPECT_EQ(main.configTexts(), (std::array<std::string, 3> { "abc", "", "" }));
    }
    // 0 and 1 are less than the two bytes every record starts with, and 73 and 255 are too long.
    // The bad record is the second, so the walk must check each length and not just the first.
    for (const std::uint8_t length : { 0, 1, 73, 255 }) {
        MemBlocks image = fullImage();
        putConfigTexts(image, { { 3, 1, 'a' }, { length, 1 } });
        Header header;
        try {
            ProgramModifyMain main(image, header);
            // The cast makes the message show a number; a uint8_t would be streamed as a
            // character.
            ADD_FAILURE() << "length " << int(length) << " accepted";
        } catch (const CommonLib::QuorErr& error) {
            EXPECT_EQ(error.code(), QVN_ERR_FIRMWARE_BODY) << int(length);
        }
    }
}

TEST(ProgramModifyMain, OnlyTheSevenEntriesOfTheCvtAreLookedAt)
{
    // Number 99 matches none of the structures, so these entries only fill places. The product
    // entry is in the seventh and last place that counts, while the main information comes eighth
    // and is ignored, leaving its address 0.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> entries(7, { 99, 0 });
    entries[6] = { 17, kProduct };
    entries.push_back({ 2, kMainInfo });
    MemBlocks image = mainImage(entries);
    Header header;
    ProgramModifyMain main(image, header);
    EXPECT_EQ(main.productInfo().modelId(), "Gateway");
    EXPECT_EQ(main.mainInfoAddress(), 0u);
}

TEST(ProgramModifyMain, TheDumpWritesEachAskedSectionUnderItsHeading)
{
    struct Lines : CommonLib::NullLogger {
        std::vector<std::string> rows;
        // Formats the row as a real logger would, so that whole lines can be compared. vsnprintf
        // cuts a row at 255 characters and still terminates it.
        void logf(int, const char* format, ...) override
        {
            char text[256];
            va_list args;
            va_start(args, format);
            std::vsnprintf(text, sizeof text, format, args);
            va_end(args);
            rows.push_back(text);
        }
        bool has(const std::string& row) const { return std::find(rows.begin(), rows.end(), row) != rows.end(); }
    };
    MemBlocks image = fullImage();
    Header header;
    ProgramModifyMain main(image, header);
    auto lines = std::make_shared<Lines>();
    // Sections are chosen by combining flags. Configuration information is present in the image
    // but not asked for, so its heading must be absent.
    main.dump(lines, ProgramModifyMain::dumpBlocks | ProgramModifyMain::dumpCvt);
    EXPECT_TRUE(lines->has("---------------------------------------------------------->  Memory Blocks  -----"));
    EXPECT_TRUE(lines->has("Main App. Boot Info V4 loc    0x08020200"));
    EXPECT_FALSE(lines->has("------------------------------------------------------->  NMEA Config Info  -----"));
}

} // namespace

} // namespace program_modify_main_test_cases
