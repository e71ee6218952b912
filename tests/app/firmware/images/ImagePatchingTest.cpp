/*
 * Checks how bootloader and boot-boot images are located, read and patched in memory. Two builders
 * lay out small images by hand: a pointer word near the end of flash leads to the CVT, a table of
 * id and address pairs, which leads to the structures. The tests construct a modifier over such an
 * image, read the fields back, then let it write a CRC word or merge a bootloader into the shell's
 * payload area. Byte snapshots taken before and after show how far a write reached, and that a
 * refused merge writes nothing.
 */
#include "app/firmware/images/IImageHeader.h"
#include "app/firmware/images/MemBlocks.h"
#include "app/firmware/images/ProgramModifyBoot.h"
#include "app/firmware/images/ProgramModifyBootBoot.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

namespace image_patching_test_cases {

using namespace QuorKitLib;

namespace {

using Bytes = std::vector<std::uint8_t>;

// An image header whose answers each test can set. The defaults, architecture 9 and model 40, suit
// the images built below.
struct Header : IImageHeader {
    int architecture = 9;
    std::vector<std::uint16_t> models { 40 };
    std::string name;
    int architectureId() const override { return architecture; }
    std::uint32_t firmwareCrc() const override { return 0x600DF00D; }
    bool listsModelId(std::uint16_t id) const override
    {
        return std::find(models.begin(), models.end(), id) != models.end();
    }
    std::string deviceName() const override { return name; }
};

// Writes 8 bytes per entry, id first and address second, over whatever is there. No end mark is
// added and later entries stay, so a shorter list replaces just the front of an existing table.
void putCvt(MemBlocks& image, std::uint32_t at, const std::vector<std::pair<std::uint32_t, std::uint32_t>>& entries)
{
    for (std::size_t i = 0; i < entries.size(); ++i) {
        image.write_u32(at + 8 * std::uint32_t(i), entries[i].first);
        image.write_u32(at + 8 * std::uint32_t(i) + 4, entries[i].second);
    }
}

void putText(MemBlocks& image, std::uint32_t at, const std::string& text)
{
    image.write_u8Array(at, reinterpret_cast<const std::uint8_t*>(text.data()), std::uint32_t(text.size()));
}

// An STM32F107 bootloader: 2 KiB of code at the start of flash holding its CVT, BootInfo,
// name configuration and product information, and the pointer words near the end of flash.
MemBlocks bootloaderImage(std::uint32_t bootInfoId = 1)
{
    MemBlocks image;
    Bytes code(0x800);
    // The bytes repeat 0 to 255, so code copied to the wrong place would show.
    std::iota(code.begin(), code.end(), 0);
    image.addBlock(0x8000000, std::uint32_t(code.size()), code.data());
    // The word at 0x803FFF8 points to the bootloader's CVT; the one at 0x803FFFC is for the main
    // application and stays 0xFF here.
    Bytes pointers(8, 0xFF);
    image.addBlock(0x803FFF8, 8, pointers.data());
    image.write_u32(0x803FFF8, 0x8000200);
    // Clears the counting pattern around the table, so that what follows its last entry looks like
    // erased flash.
    Bytes erased(0x100, 0xFF);
    image.write_u8Array(0x8000200, erased.data(), 0x100);
    // The ids lead to BootInfo (1 or 4), the name configuration (21) and the product information
    // (17).
    putCvt(image, 0x8000200, { { bootInfoId, 0x8000300 }, { 21, 0x8000400 }, { 17, 0x8000500 } });

    const std::uint32_t b = 0x8000300;
    image.write_u32(b, bootInfoId);
    image.write_u32(b + 4, 123456);
    image.write_u32(b + 8, 0x0A0B0C0D);
    // The firmware CRC word, zero until characteriseBootInfo fills it.
    image.write_u32(b + 12, 0);
    image.write_u16(b + 16, 2041);
    image.write_u16(b + 18, 45000);
    image.write_u16(b + 20, 32768);
    // The size is held in units of 256 bytes: 0x20 is read back as 0x2000.
    image.write_u16(b + 22, 0x20);
    image.write_u8(b + 24, 3);
    image.write_u8(b + 25, 7);
    image.write_u8(b + 26, 9);
    image.write_u8(b + 27, 128);
    // Written whatever the id, so that a test can tell whether the reader ignores it for id 1.
    const Bytes mac = { 1, 2, 3, 4, 5, 6, 7, 8 };
    image.write_u8Array(b + 28, mac.data(), 8);

    image.write_u64(0x8000400, 0x1122334455667788ull);
    image.write_u8(0x8000408, 0x23);
    image.write_u8(0x8000409, 0x24);

    // Blank first: the texts below are stored without a terminator, and the 0xFF after them marks
    // where they stop.
    Bytes product(138, 0xFF);
    image.write_u8Array(0x8000500, product.data(), 138);
    image.write_u32(0x8000500, 17);
    image.write_u16(0x8000504, 2100);
    image.write_u16(0x8000506, 4321);
    putText(image, 0x8000508, "Model 7 unit");
    putText(image, 0x8000528, "1.000,2.041");
    return image;
}

// An STM32F107 boot-boot shell: a main application at 0x8008000 with its CVT, main
// information, a version 2 payload header and a 4 KiB payload area.
MemBlocks bootBootImage(std::uint32_t capacity = 0x1000)
{
    MemBlocks image;
    // The application covers 0x8008000 to 0x800A000, so a 4 KiB payload area at 0x8009000 ends
    // exactly where the block does.
    Bytes app(0x2000, 0x00);
    image.addBlock(0x8008000, std::uint32_t(app.size()), app.data());
    Bytes pointers(8, 0xFF);
    image.addBlock(0x803FFF8, 8, pointers.data());
    image.write_u32(0x803FFFC, 0x8008100);
    // Ids 16, 2 and 5 are the start vector, the main information and the payload header. The start
    // vector is odd because bit 0 of a Cortex-M code address marks Thumb code.
    putCvt(image, 0x8008100, { { 16, 0x8008401 }, { 2, 0x8008200 }, { 5, 0x8008300 } });
    image.write_u32(0x8008200, 2);
    image.write_u16(0x8008208, 1005);
    // The firmware version; the merge later writes the date right behind it at offset 10 and the
    // time at 12.
    image.write_u32(0x8008300, 5);
    // Payload header fields: the capacity at offset 8 and the address of the payload area at
    // offset 20. The merge fills in size, CRC and CVT address between them.
    image.write_u32(0x8008308, capacity);
    image.write_u32(0x8008314, 0x8009000);
    return image;
}

Bytes bytesOf(MemBlocks& image)
{
    Bytes out;
    image.appendBytes(out);
    return out;
}

// Runs the call and returns the code and message of the error it throws, or 0 and an empty text if
// it returns normally.
template <typename F> std::pair<int, std::string> failure(F&& call)
{
    try {
        call();
    } catch (const CommonLib::QuorErr& e) {
        return { e.code(), e.getMessage() };
    }
    return { 0, "" };
}

} // namespace

TEST(ProgramModifyBoot, ReadsTheBootloaderStructuresThroughItsCvt)
{
    MemBlocks image = bootloaderImage();
    Header header;
    ProgramModifyBoot boot(image, header);
    EXPECT_EQ(boot.imageType(), ProgramModifyBase::imageBootloader);
    EXPECT_EQ(boot.bootCvtAddress(), 0x8000200u);
    const BootloaderImageInfo& info = boot.bootInfo();
    EXPECT_EQ(info.serialId, 123456u);
    EXPECT_EQ(boot.firmwareVersion(), 2041);
    EXPECT_EQ(info.sizeBytes, 0x2000u);
    EXPECT_EQ(info.codecDeviceToProgram, 3);
    EXPECT_EQ(info.codecProgramToDevice, 7);
    EXPECT_EQ(info.blockCapacity, 128);
    // Id 1 selects the version 4 layout, which has no MAC, so the field stays 0xFF although bytes
    // 1 to 8 are in the image.
    EXPECT_EQ(info.mac, (std::array<std::uint8_t, 8> { 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF })); // version 4
    EXPECT_EQ(boot.nameConfig().nameRecord().name(), 0x1122334455667788ull);
    EXPECT_EQ(boot.nameConfig().preferredAddress(), 0x23);
    EXPECT_EQ(boot.productInfo().productCode(), 4321);
    EXPECT_EQ(boot.productInfo().modelId(), "Model 7 unit");

    // Id 4 selects version 5, where the same bytes are read as the MAC.
    MemBlocks v5 = bootloaderImage(4);
    ProgramModifyBoot withMac(v5, header);
    EXPECT_EQ(withMac.bootInfo().mac, (std::array<std::uint8_t, 8> { 1, 2, 3, 4, 5, 6, 7, 8 }));

    // Both ids listed: version 4 wins even when id 4 comes first.
    MemBlocks both = bootloaderImage(4);
    // Rewrites the table with a fourth entry for a second BootInfo at 0x8000340, clear of the
    // first one.
    putCvt(both, 0x8000200, { { 4, 0x8000300 }, { 21, 0x8000400 }, { 17, 0x8000500 }, { 1, 0x8000340 } });
    both.write_u32(0x8000340, 1);
    both.write_u16(0x8000340 + 16, 777);
    ProgramModifyBoot preferV4(both, header);
    EXPECT_EQ(preferV4.bootInfoAddress(), 0x8000340u);
    EXPECT_EQ(preferV4.firmwareVersion(), 777);

    Header otherModel;
    // Model 40 is no longer listed. The image is still accepted, but classed as one for another
    // model.
    otherModel.models = { 12 };
    EXPECT_EQ(ProgramModifyBoot(image, otherModel).imageType(), ProgramModifyBase::imageBootloaderOtherModel);
}

TEST(ProgramModifyBoot, CharacterisingWritesOnlyTheCrcWord)
{
    MemBlocks image = bootloaderImage();
    const Bytes before = bytesOf(image);
    Header header;
    ProgramModifyBoot boot(image, header);
    boot.characteriseBootInfo(0xCAFEBABE);
    EXPECT_EQ(boot.bootInfo().firmwareCrc, 0xCAFEBABEu);
    const Bytes after = bytesOf(image);
    ASSERT_EQ(before.size(), after.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        changed += before[i] != after[i];
    // Four is exact because the old word was zero and no byte of 0xCAFEBABE is zero, so each byte
    // of the word counts as changed.
    EXPECT_EQ(changed, 4u);
    EXPECT_EQ(image.read_u32(0x8000300 + 12), 0xCAFEBABEu);
}

TEST(ProgramModifyBase, RefusesImagesItCannotPlace)
{
    Header header;
    MemBlocks noBootInfo = bootloaderImage();
    // Replaces the BootInfo entry alone; the other two entries stay in the table.
    putCvt(noBootInfo, 0x8000200, { { 99, 0x8000300 } });
    EXPECT_EQ(failure([&] { ProgramModifyBoot boot(noBootInfo, header); }),
        std::make_pair(
            int(QVN_ERR_FIRMWARE_BODY), std::string("Bootloader image missing CVT entry SV_BootInfoBootV4/5")));

    MemBlocks zeroPointer = bootloaderImage();
    // A zero pointer word is an image layout error, not a body error as for a missing entry.
    zeroPointer.write_u32(0x803FFF8, 0);
    EXPECT_EQ(failure([&] { ProgramModifyBoot boot(zeroPointer, header); }),
        std::make_pair(int(QVN_ERR_IMAGE_LAYOUT), std::string("ProgrammerModifier cannot locate the CVT table")));

    Header unknown;
    unknown.architecture = 10;
    MemBlocks image = bootloaderImage();
    EXPECT_EQ(failure([&] { ProgramModifyBoot boot(image, unknown); }),
        std::make_pair(int(QVN_ERR_IMAGE_LAYOUT), std::string("ProgrammerModifier unknown Architecture ID")));

    MemBlocks shell = bootBootImage();
    shell.write_u32(0x8008100, 0); // the start vector entry is gone
    EXPECT_EQ(failure([&] { ProgramModifyBootBoot b(shell, header); }).second,
        "Boot-Boot image missing CVT entry SV_MainAppStartVector");
}

TEST(ProgramModifyBootBoot, MergesTheBootloaderIntoThePayloadArea)
{
    Header header;
    header.name = "BootBootloader-2";
    MemBlocks shell = bootBootImage();
    ProgramModifyBootBoot bootBoot(shell, header);
    EXPECT_EQ(bootBoot.imageType(), ProgramModifyBase::imageBootBoot);
    EXPECT_EQ(bootBoot.firmwareVersion(), 1005);

    MemBlocks boot = bootloaderImage();
    const CalendarDate date { 13, 12, 2026 };
    const ClockTime time { 12, 0, 0, 0, 0 };
    // The last argument before the date is the bootloader's CVT address. Its offset of 512 is what
    // survives: it is added to the payload area's address, giving 0x8009200.
    bootBoot.characteriseBootBoot(boot, header, 0x8001000 + 512, date, time);

    Bytes code(0x800), copied(0x800);
    boot.read_u8Array(0x8000000, code.data(), 0x800);
    shell.read_u8Array(0x8009000, copied.data(), 0x800);
    EXPECT_EQ(copied, code);
    Bytes tail(0x800);
    shell.read_u8Array(0x8009800, tail.data(), 0x800);
    // The shell held zeros here, so the 0xFF shows that the merge fills the unused rest of the
    // area.
    EXPECT_EQ(tail, Bytes(0x800, 0xFF));

    // The size is that of the code block; the block of pointer words at the end of flash is not
    // counted or copied.
    EXPECT_EQ(shell.read_u32(0x8008304), 0x800u);
    // The CRC covers the bootloader's code as it stands in its own image, end address excluded.
    EXPECT_EQ(shell.read_u32(0x800830C), boot.crc32Stm32(0x8000000, 0x8000800));
    EXPECT_EQ(shell.read_u32(0x8008310), 0x8009000u + 512);
    EXPECT_EQ(bootBoot.payloadSize(), 0x800u);
    EXPECT_EQ(shell.read_u16(0x800820A), dateToDayNumber(&date));
    // The time is a fraction of the day in 65536 parts: 12:00 is half of them, 32768.
    EXPECT_EQ(shell.read_u16(0x8008200 + 12), 32768);

    // Architecture 11 takes the CVT's offset within its megabyte.
    Header f207 = header;
    f207.architecture = 11;
    MemBlocks other = bootBootImage();
    ProgramModifyBootBoot second(other, header);
    // Holds the code block without pointer words: the merge takes the CVT address from its
    // argument.
    MemBlocks single;
    single.addBlock(0x8000000, 0x800, code.data());
    second.characteriseBootBoot(single, f207, 0x8000000 + 512, date, time);
    EXPECT_EQ(other.read_u32(0x8008310), 0x8009000u + 512);

    // Keeps each formatted row for the search below; text beyond 255 characters would be cut.
    struct Lines : CommonLib::NullLogger {
        std::vector<std::string> rows;
        void logf(int, const char* format, ...) override
        {
            char text[256];
            va_list args;
            va_start(args, format);
            std::vsnprintf(text, sizeof text, format, args);
            va_end(args);
            rows.push_back(text);
        }
    };
    auto lines = std::make_shared<Lines>();
    bootBoot.dump(lines);
    EXPECT_NE(std::find(lines->rows.begin(), lines->rows.end(), "Payload Size                  2048 / 2K (0x0800)"),
        lines->rows.end());
    const std::string section = "----------------------------------------------------->  Const Vector Table  -----";
    EXPECT_NE(std::find(lines->rows.begin(), lines->rows.end(), section), lines->rows.end());
}

TEST(ProgramModifyBootBoot, RefusesBootloadersThatCannotBeMergedAndChangesNothing)
{
    Header header;
    const CalendarDate date { 1, 1, 2026 };
    const ClockTime time { 0, 0, 0, 0, 0 };

    MemBlocks exact;
    Bytes full(0x1000, 0x11);
    exact.addBlock(0x8000000, 0x1000, full.data());
    MemBlocks shell = bootBootImage();
    ProgramModifyBootBoot fits(shell, header);
    fits.characteriseBootBoot(exact, header, 0x8001200, date, time);
    // A bootloader as large as the 0x1000 capacity is accepted, and its last byte lands on the
    // last byte of the area.
    EXPECT_EQ(shell.read_u8(0x8009FFF), 0x11); // no 0xFF tail

    MemBlocks tooBig;
    Bytes over(0x1001, 0x11);
    tooBig.addBlock(0x8000000, 0x1001, over.data());
    MemBlocks twoCode;
    twoCode.addBlock(0x8000000, 0x10, full.data());
    // The gap after the first 16 bytes makes this a second run of code, where one is allowed.
    twoCode.addBlock(0x8002000, 0x10, full.data());
    MemBlocks empty;
    Header esp32;
    esp32.architecture = 14;
    struct Case {
        const char* what;
        MemBlocks* boot;
        const Header* header;
        int code;
        const char* message;
    };
    const Case cases[] = {
        { "one byte over capacity", &tooBig, &header, QVN_ERR_BOOT_TOO_BIG,
            "Bootloader image exceeds capacity of Boot-Bootloader shell storage" },
        { "two code blocks", &twoCode, &header, QVN_ERR_FIRMWARE_BODY,
            "Bootloader image contains more than allowed contiguous code sectors (Allowed for this configuration = "
            "1)" },
        { "empty bootloader", &empty, &header, QVN_ERR_FIRMWARE_BODY, "Bootloader image is empty" },
        { "architecture without a merge rule", &exact, &esp32, QVN_ERR_BOOT_ARCHITECTURE,
            "Bootloader image unrecognised architecture" },
    };
    for (const Case& c : cases) {
        MemBlocks target = bootBootImage();
        // Taken before the modifier is constructed, so the comparison covers its constructor as
        // well as the refused merge.
        const Bytes before = bytesOf(target);
        ProgramModifyBootBoot bootBoot(target, header);
        EXPECT_EQ(failure([&] { bootBoot.characteriseBootBoot(*c.boot, *c.header, 0x8001200, date, time); }),
            std::make_pair(c.code, std::string(c.message)))
            << c.what;
        EXPECT_EQ(bytesOf(target), before) << c.what;
    }

    // A payload area the shell does not hold is refused before anything is written.
    MemBlocks outside = bootBootImage(0x3000);
    const Bytes before = bytesOf(outside);
    ProgramModifyBootBoot bootBoot(outside, header);
    MemBlocks small;
    // Just 16 bytes, so it is the area and not the bootloader's size that causes the refusal.
    small.addBlock(0x8000000, 0x10, full.data());
    EXPECT_EQ(failure([&] { bootBoot.characteriseBootBoot(small, header, 0x8001200, date, time); }).first,
        QVN_ERR_MEM_NO_BLOCK);
    EXPECT_EQ(bytesOf(outside), before);
}

} // namespace image_patching_test_cases
