/*
 * Builds one boot information record byte by byte and checks how it is read back, as numbers by
 * the accessors and as Field and Value rows by the rendering class. sampleRecord lays out a valid
 * record through put32 and put16, and tests that need another one patch single fields or pass
 * another structure or architecture. Bytes 40 and 128 are 1 for a valid section and 0 for a
 * missing one, and the two sections are judged separately. The expected texts are written out in
 * full, so a value changed in sampleRecord must be changed in the row table too.
 */
#include "model/devices/BootInfoRender.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"

#include <gtest/gtest.h>

namespace boot_info_test_cases {

using namespace QuorKitLib;

namespace {

// Stores the value low byte first whatever the byte order of the machine, so 0x4000 becomes 00 40
// 00 00. The caller provides room for four bytes.
void put32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void put16(std::uint8_t* at, std::uint16_t value)
{
    // The cast keeps the low eight bits: 1234 is 0x04D2 and is stored as D2 04.
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

// A V5 record of a device on architecture 9 with a 16 KiB bootloader.
BootInfoRecord sampleRecord(std::uint32_t structure = kBootInfoV5, std::uint8_t architecture = 9)
{
    // Zero-filled first, so that gaps which are not written, such as b + 18 and b + 48, hold known
    // bytes.
    BootInfoRecord r {};
    // The bytes count up from 1, so a block that is read back tells where it began: the second
    // block starts at index 20 with the value 21.
    for (std::size_t i = 0; i < 40; ++i)
        r[i] = static_cast<std::uint8_t>(i + 1);
    // Flag of the bootloader section; its fields start four bytes later, at 44.
    r[40] = 1;
    std::uint8_t* b = r.data() + 44;
    put32(b + 0, structure);
    put32(b + 4, 1234567);
    b[8] = 3; // BOM
    b[9] = 7; // PCB
    put16(b + 10, 6);
    put32(b + 12, 0xDEADBEEF);
    put16(b + 16, 1234);
    // Day, month and year are separate 32-bit values, as are hour, minute and second after them.
    // The rows pad them, so 9, 8 and 7 read 09:08:07.
    put32(b + 20, 5); // 5 March 2021
    put32(b + 24, 3);
    put32(b + 28, 2021);
    put32(b + 32, 9);
    put32(b + 36, 8);
    put32(b + 40, 7);
    put32(b + 52, 0x4000);
    b[56] = 3;
    b[57] = 7;
    b[58] = architecture;
    b[59] = 128;
    put32(b + 60, 0x40000);
    for (int i = 0; i < 12; ++i)
        b[64 + i] = static_cast<std::uint8_t>(0xA0 + i);
    // Stored in the order in which the text shows them. The two bytes after them stay zero, and
    // macAddress() reads those as well.
    const std::uint8_t mac[6] = { 0x00, 0x1B, 0xC5, 0x0A, 0xFF, 0x01 };
    std::copy(mac, mac + 6, b + 76);
    // The main application section is arranged the same way, with its flag at 128 and its fields
    // from 132.
    r[128] = 1;
    std::uint8_t* m = r.data() + 132;
    put32(m + 0, 2);
    put32(m + 4, 0x12345678);
    put16(m + 8, 15);
    put32(m + 12, 31);
    put32(m + 16, 12);
    put32(m + 20, 1999);
    put32(m + 24, 23);
    put32(m + 28, 59);
    put32(m + 32, 58);
    put16(m + 44, 43);
    put16(m + 46, 41);
    return r;
}

// Row 15 is the empty line between the sections, so the bootloader has rows 0 to 14 and the main
// application rows 16 to 22. The other tests use these numbers directly, and a row inserted here
// would shift them there too.
TEST(BootInfoTest, RecordRendersEveryRow)
{
    BootInfoBoot_SVR render(sampleRecord());
    ASSERT_EQ(render.rowCount(), 23u);
    const std::pair<const char*, const char*> rows[] = {
        { "Bootloader Structure ID", "SV_BootInfoBootV5 (4)" },
        { "Quorvelin Serial ID", "1234567" },
        { "Quorvelin Hardware ID", "Platform:6 | PCB:7 | BOM:3" },
        { "Bootloader Firmware CRC", "0xDEADBEEF" },
        { "Bootloader Firmware Int", "1.234" },
        { "Bootloader Date", "05/03/2021" },
        { "Bootloader Time", "09:08:07" },
        { "Bootloader Size", "16384 / 16K (0x4000)" },
        { "Quorvelin Codec ID G->P", "QVN Codec 3/BST (3)" },
        { "Quorvelin Codec ID P->G", "Unknown Codec ID (7)" },
        { "Micro Architecture ID", "STM32F107 (9)" },
        { "Block Capacity", "128" },
        { "MAC Address", "00:1B:C5:0A:FF:01" },
        { "Flash ROM Size", "262144 / 256K (0x40000)" },
        { "ARM Unique ID", "A0-A1-A2-A3-A4-A5-A6-A7-A8-A9-AA-AB" },
        { "", "" },
        { "Main App. Structure ID", "SV_MainInfoBootV4 (2)" },
        { "Main App. Firmware CRC", "0x12345678" },
        { "Main App. Firmware Int", "0.015" },
        { "Main App. Date", "31/12/1999" },
        { "Main App. Time", "23:59:58" },
        { "Main App. Model ID", "ELT-JIV-1 (43)" },
        { "Main App. Sub-Model ID", "12 ISO Outs (41)" },
    };
    for (unsigned row = 0; row < 23; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(render.cellText(row, "Field"), rows[row].first);
        EXPECT_EQ(render.cellText(row, "Value"), rows[row].second);
    }
    // 23 is the first row past the end. A bad row, a bad column name and a bad column index are
    // answered with texts of their own, not with exceptions.
    EXPECT_EQ(render.cellText(23, "Value"), "Row Out Of Range");
    EXPECT_EQ(render.cellText(0, "Name"), "Error");
    EXPECT_EQ(render.titleCount(), 0u);
    EXPECT_EQ(render.columnTitle(1), "Value");
    EXPECT_EQ(render.columnTitle(2), "None");
}

// Clears one flag at a time and leaves the field bytes in place, so the answers show that the flag
// alone decides. Most accessors then answer a fixed value, while codecIdGP() throws.
TEST(BootInfoTest, MissingPartsShowAsMissingAndAnswerUnknowns)
{
    BootInfoRecord record = sampleRecord();
    record[40] = 0;
    BootInfoBoot_SVR render(record);
    EXPECT_EQ(render.cellText(0, "Value"), "Bootloader data not available/invalid");
    for (unsigned row = 1; row <= 14; ++row)
        EXPECT_EQ(render.cellText(row, "Value"), "-----") << row;
    EXPECT_EQ(render.cellText(17, "Value"), "0x12345678") << "the main section is judged on its own";
    EXPECT_EQ(render.structureId(), 0x7FFFFFFFu);
    EXPECT_EQ(render.serialId(), 0xFFFFFFFFu);
    EXPECT_EQ(render.platformId(), 0xFFFF);
    EXPECT_EQ(render.architectureId(), 0xFF);
    EXPECT_EQ(render.bootVersionText(), "");
    EXPECT_EQ(render.macAddress(), ~0ULL);
    EXPECT_FALSE(render.block1().has_value());
    EXPECT_EQ(render.bootDate().year, 1970);
    try {
        render.codecIdGP();
        ADD_FAILURE() << "no exception";
    } catch (const CommonLib::QuorErr& e) {
        EXPECT_EQ(e.code(), QVN_ERR_BOOTINFO_NOT_VALID);
        // The number is checked beside the constant, so that renumbering the error code does not
        // pass unnoticed.
        EXPECT_EQ(e.code(), -2299);
        EXPECT_EQ(e.getMessage(), "Bootloader's BootInfo is not valid");
        EXPECT_EQ(e.where(), "BootInfoBoot_SV::bootInfo");
    }

    // The reverse case: without the main section, the bootloader rows must still show their
    // values.
    record = sampleRecord();
    record[128] = 0;
    BootInfoBoot_SVR noMain(record);
    EXPECT_EQ(noMain.cellText(16, "Value"), "Main Application data not available/invalid");
    for (unsigned row = 17; row <= 22; ++row)
        EXPECT_EQ(noMain.cellText(row, "Value"), "-----") << row;
    EXPECT_EQ(noMain.mainStructureId(), 0x7FFFFFFFu);
    EXPECT_EQ(noMain.mainModelId(), 0xFFFF);
    EXPECT_EQ(noMain.cellText(1, "Value"), "1234567");
}

// The MAC bytes are still in the V4 record: the row withholds them, while macAddress() reads them
// as one number, low byte first, so 00 1B C5 0A FF 01 00 00 gives 0x000001FF0AC51B00.
TEST(BootInfoTest, V4HasNoMacAndSmallSizesKeepFourHexDigits)
{
    BootInfoRecord record = sampleRecord(kBootInfoV4);
    // The bootloader size is at offset 52 of the section: 0x800 is 2048 bytes, or 2K.
    put32(record.data() + 44 + 52, 0x800);
    BootInfoBoot_SVR render(record);
    EXPECT_EQ(render.cellText(12, "Value"), "Not available");
    EXPECT_EQ(render.cellText(7, "Value"), "2048 / 2K (0x0800)");
    EXPECT_EQ(render.macAddress(), 0x0000'01FF'0AC5'1B00ULL) << "six bytes and the two unused";
}

// The bootloader size is 0x4000 throughout and only the architecture varies. For 9 the expected
// address is 0x8000000 plus that size, and for 5 it is the size less one.
TEST(BootInfoTest, MainApplicationAddressAndEraseBlockByArchitecture)
{
    struct Case {
        std::uint8_t architecture;
        std::uint32_t address;
        std::uint32_t eraseBlock;
    } cases[] = {
        { 0, 0x4000, 64 },
        { 4, 0x4000, 64 },
        { 5, 0x3FFF, 0 },
        { 7, 0x40004000, 0 },
        { 8, 0x40004000, 0 },
        { 9, 0x8004000, 2048 },
        { 10, 0x8004000, 2048 },
        { 11, 0x8004000, 0 },
        { 12, 0x8004000, 0 },
        { 13, 0x4000, 0 },
        { 15, 0x8004000, 0 },
        { 200, 0x4000, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.architecture));
        const BootInfoBoot_SV info(sampleRecord(kBootInfoV5, c.architecture));
        EXPECT_EQ(info.mainAppAddress(), c.address);
        EXPECT_EQ(info.eraseBlockSize(), c.eraseBlock);
        EXPECT_EQ(info.bootloaderSize(), 0x4000u);
        EXPECT_EQ(info.codecIdPG(), 7);
        EXPECT_EQ(info.blockCapacity(), 128);
    }
}

// Both runs store platform 0. Architecture 9 is the control that must keep it.
TEST(BootInfoTest, PlatformZeroOnArchitecture11ReadsAsOne)
{
    for (std::uint8_t architecture : { std::uint8_t(11), std::uint8_t(9) }) {
        BootInfoRecord record = sampleRecord(kBootInfoV5, architecture);
        put16(record.data() + 44 + 10, 0);
        EXPECT_EQ(BootInfoBoot_SV(record).platformId(), architecture == 11 ? 1 : 0);
    }
}

// Assigning one section makes the other invalid, so the two calls cannot be combined to fill a
// record; assign() takes both sections and the blocks from another object.
TEST(BootInfoTest, AssignmentsReplaceOnePart)
{
    const BootInfoBoot_SV full(sampleRecord());
    BootInfoBoot_SVR render(sampleRecord());
    MainAppInfo main {};
    // The structure number and the version at offset 8 are enough here; the rest stays zero.
    put32(main.data(), 2);
    put16(main.data() + 8, 2001);
    render.assignMainInfo(main);
    EXPECT_FALSE(render.isBootInfoValid());
    EXPECT_TRUE(render.isMainInfoValid());
    EXPECT_EQ(render.cellText(0, "Value"), "Bootloader data not available/invalid");
    EXPECT_EQ(render.cellText(18, "Value"), "2.001");
    render.assignBootInfo(full.bootInfo());
    ASSERT_TRUE(render.block1().has_value());
    EXPECT_EQ((*render.block1())[0], 0xFF) << "blocks filled when the bootloader section is assigned";
    EXPECT_FALSE(render.isMainInfoValid());

    BootInfoBoot_SVR copy;
    copy.assign(full);
    EXPECT_EQ(copy.block1()->at(0), 1);
    EXPECT_EQ(copy.block2()->at(0), 21);
    EXPECT_EQ(copy.cellText(21, "Value"), "ELT-JIV-1 (43)");
}

// The last three digits go after the point, padded with zeros, and only one digit stays before it:
// 12345 has 12 thousands and reads 2.345.
TEST(BootInfoTest, VersionTexts)
{
    const std::pair<std::uint16_t, const char*> cases[] = {
        { 1234, "1.234" },
        { 15, "0.015" },
        { 0, "0.000" },
        { 12345, "2.345" },
        { 9999, "9.999" },
    };
    for (const auto& [version, text] : cases)
        EXPECT_EQ(bootVersionText(version), text) << version;
}

} // namespace

} // namespace boot_info_test_cases
