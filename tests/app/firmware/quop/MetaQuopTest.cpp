/*
 * Checks how MetaQuop reads the tagged header at the front of a firmware file, and how QuopNames
 * turns names and day numbers into ids and dates, using literal strings and no files. A test
 * builds a header, parses it and compares the getters with values worked out by hand. Failure
 * shows in two ways: a missing end tag or encrypt id comes back as the return value of parse,
 * while a value that does not fit its field is thrown as a QuorErr. The full header also plays the
 * earlier parse whose values must be gone after a failed one.
 */
#include <gtest/gtest.h>

#include "app/firmware/quop/MetaQuop.h"
#include "app/firmware/quop/QuopNames.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/Logger.h"

#include <sstream>

namespace meta_quop_test_cases {

using namespace QuorKitLib;
using namespace std::string_literals;

namespace {

// Model and platform appear twice, and the hexadecimal values come with and without 0x, so one
// parse covers lists and both spellings. The standard-header test and expectDefaults both rely on
// these values: sub-model 3 and platform 5 are looked up there to detect leftovers.
const std::string kFullHeader = "<quopmeta>\r\n"
                                "<device_name>KTR gateway</device_name>\r\n"
                                "<encrypt_id>7</encrypt_id>\r\n"
                                "<firmware_version>2.420</firmware_version>\r\n"
                                "<model_id>40</model_id><model_id>41</model_id>\r\n"
                                "<sub_model_id>3</sub_model_id>\r\n"
                                "<bootloader_min>1.5</bootloader_min>\r\n"
                                "<platform_name>KxR-1-USB</platform_name><platform_name>KxR-1-ISO</platform_name>\r\n"
                                "<architecture_name>STM32F207_IGH</architecture_name>\r\n"
                                "<firmware_format>elf2_binary</firmware_format>\r\n"
                                "<crc32_id>0xDEADBEEF</crc32_id>\r\n"
                                "<firmware_crc>1234abcd</firmware_crc>\r\n"
                                "<creation_date>AB2B</creation_date>\r\n"
                                "<creation_time>B3B0</creation_time>\r\n"
                                "</quopmeta>";

// Adds nothing but the outer tags, so an element left out of the argument is truly absent and the
// parser's default for it shows.
std::string header(const std::string& elements)
{
    return "<quopmeta>" + elements + "</quopmeta>";
}

// Parses a header expected to throw; gives the error's code, 0 when nothing was thrown.
int thrownCode(MetaQuop& meta, const std::string& text)
{
    // The value returned by parse is dropped, so a header refused by return code instead of by
    // exception also gives 0 here.
    try {
        meta.parse(text);
    } catch (const CommonLib::QuorErr& e) {
        // An ASSERT macro needs a function returning void. EXPECT records a wrong origin and still
        // lets the code reach the caller.
        EXPECT_EQ(e.where(), "MetaQuop::parse");
        return e.code();
    }
    return 0;
}

// Describes an object that holds no parse result, which differs from a valid header with elements
// left out. There the architecture would be 255 and the CRCs 0xFFFFFFFF, and an overlay without a
// platform would have platform 0; here they are 0, 0 and no platform.
void expectDefaults(const MetaQuop& meta)
{
    EXPECT_FALSE(meta.isValid());
    EXPECT_TRUE(meta.kindName().empty());
    EXPECT_TRUE(meta.deviceName().empty());
    EXPECT_TRUE(meta.firmwareFormat().empty());
    EXPECT_TRUE(meta.modelIds().empty());
    EXPECT_FALSE(meta.hasSubModelId(3));
    EXPECT_FALSE(meta.hasPlatformId(5));
    EXPECT_FALSE(meta.hasPlatformId(0));
    EXPECT_EQ(meta.encryptId(), 0);
    EXPECT_EQ(meta.architectureId(), 0);
    EXPECT_EQ(meta.crc32Id(), 0u);
    EXPECT_EQ(meta.firmwareCrc(), 0u);
    EXPECT_EQ(meta.firmwareVersionThousandths(), 0);
    EXPECT_EQ(meta.creationDate(), 0u);
    EXPECT_EQ(meta.bootloaderMin(), 0.0);
}

} // namespace

TEST(MetaQuopParse, ReadsEveryElementOfAStandardHeader)
{
    MetaQuop meta;
    // The second end tag lies in the body. The header must stop at the first one, so its length
    // stays that of kFullHeader and the bytes after it are ignored.
    const std::string text = kFullHeader + "\x01\x02 body </quopmeta>";
    ASSERT_EQ(meta.parse(text), 0);
    EXPECT_TRUE(meta.isValid());
    // Success is 0 as a return value but -1 in errorCode(), so the two cannot be tested alike.
    // After a refusal both give the same code.
    EXPECT_EQ(meta.errorCode(), -1);
    EXPECT_EQ(meta.headerLength(), kFullHeader.size());
    EXPECT_EQ(meta.rawHeader(), kFullHeader);
    EXPECT_EQ(meta.kindName(), "Standard");
    EXPECT_EQ(meta.overlaySize(), 0);
    EXPECT_EQ(meta.deviceName(), "KTR gateway");
    EXPECT_EQ(meta.encryptId(), 7);
    EXPECT_EQ(meta.firmwareVersionText(), "2.420");
    // Versions are held as whole thousandths: "2.420" becomes 2 * 1000 + 420 = 2420, while the
    // text keeps its trailing zero.
    EXPECT_EQ(meta.firmwareVersionThousandths(), 2420);
    EXPECT_DOUBLE_EQ(meta.firmwareVersion(), 2.42);
    EXPECT_EQ(meta.modelIds(), (std::vector<std::uint16_t> { 40, 41 }));
    EXPECT_TRUE(meta.hasModelId(41));
    EXPECT_FALSE(meta.hasModelId(42));
    EXPECT_TRUE(meta.hasSubModelId(3));
    EXPECT_DOUBLE_EQ(meta.bootloaderMin(), 1.5);
    EXPECT_TRUE(meta.hasPlatformId(5));
    EXPECT_TRUE(meta.hasPlatformId(6));
    EXPECT_FALSE(meta.hasPlatformId(0));
    EXPECT_EQ(meta.architectureId(), 12);
    EXPECT_EQ(meta.firmwareFormat(), "elf2_binary");
    EXPECT_EQ(meta.crc32Id(), 0xDEADBEEFu);
    EXPECT_EQ(meta.firmwareCrc(), 0x1234ABCDu);
    // The date and time are read as hexadecimal without needing a 0x prefix, as the firmware CRC
    // is.
    EXPECT_EQ(meta.creationDate(), 0xAB2Bu);
    EXPECT_EQ(meta.creationTime(), 0xB3B0u);
}

TEST(MetaQuopParse, OverlayHeaderTakesItsDefaults)
{
    MetaQuop meta;
    // An overlay count stands in for the encrypt id, which other headers must have. The remaining
    // getters then show what absent elements yield: 0xFFFFFFFF for the CRCs, date and time, but 0
    // for the version.
    ASSERT_EQ(meta.parse(header("<ovrlysz>2</ovrlysz>")), 0);
    EXPECT_EQ(meta.kindName(), "Overlay");
    EXPECT_EQ(meta.overlaySize(), 2);
    EXPECT_EQ(meta.encryptId(), 0);
    EXPECT_EQ(meta.firmwareFormat(), "binary");
    EXPECT_TRUE(meta.hasPlatformId(0));
    EXPECT_EQ(meta.architectureId(), 255);
    EXPECT_EQ(meta.crc32Id(), 0xFFFFFFFFu);
    EXPECT_EQ(meta.firmwareCrc(), 0xFFFFFFFFu);
    EXPECT_EQ(meta.creationDate(), 0xFFFFFFFFu);
    EXPECT_EQ(meta.creationTime(), 0xFFFFFFFFu);
    EXPECT_EQ(meta.firmwareVersionThousandths(), 0);
}

TEST(MetaQuopParse, RefusedHeadersGiveTheirCodes)
{
    struct Case {
        const char* what;
        std::string text;
        int code;
    };
    // These refusals are returned, not thrown. The s suffix on the second text keeps the bytes
    // after the NUL in the string; a plain literal would be cut there. The end tag behind the NUL
    // is not found, so the NUL ends the search. An empty ovrlysz does not make an overlay, so the
    // encrypt id is still required.
    const Case cases[] = {
        { "no end, though it opens", "<quopmeta><encrypt_id>0</encrypt_id>", QVN_ERR_QUOP_NO_META_END },
        { "end after a NUL", "<quopmeta>\0<encrypt_id>0</encrypt_id></quopmeta>"s, QVN_ERR_QUOP_NO_META_END },
        { "empty ovrlysz, no encrypt_id", header("<ovrlysz></ovrlysz>"), QVN_ERR_QUOP_NO_ENCRYPT_ID },
        { "empty encrypt_id", header("<encrypt_id></encrypt_id>"), QVN_ERR_QUOP_NO_ENCRYPT_ID },
        // Read as 0 it would take the body for plaintext.
        { "encrypt_id without a number", header("<encrypt_id>AES</encrypt_id>"), QVN_ERR_QUOP_NO_ENCRYPT_ID },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MetaQuop meta;
        EXPECT_EQ(meta.parse(c.text), c.code);
        EXPECT_FALSE(meta.isValid());
        EXPECT_EQ(meta.errorCode(), c.code);
    }
}

// Values that do not fit their fields were once cut to their low bits: model 65537 became
// model 1 and the file was offered for a device it was not made for.
TEST(MetaQuopParse, ValuesBeyondTheirFieldsAreRefused)
{
    // The numbers sit outside their fields on either side: 259 is above 255, 1FFFFFFFF needs 33
    // bits, and 99999999.5 would be 99999999500 thousandths. Text without a number is refused for
    // a model, although the same in crc32_id merely gives the default 0xFFFFFFFF.
    const std::string refused[] = {
        header("<encrypt_id>0</encrypt_id><model_id>65537</model_id>"),
        header("<encrypt_id>0</encrypt_id><model_id>-1</model_id>"),
        header("<encrypt_id>0</encrypt_id><model_id>abc</model_id>"),
        header("<encrypt_id>0</encrypt_id><model_id>99999999999999999999999</model_id>"),
        header("<encrypt_id>0</encrypt_id><sub_model_id>70000</sub_model_id>"),
        header("<encrypt_id>259</encrypt_id>"),
        header("<encrypt_id>-1</encrypt_id>"),
        header("<encrypt_id>0</encrypt_id><crc32_id>1FFFFFFFF</crc32_id>"),
        header("<encrypt_id>0</encrypt_id><firmware_version>99999999.5</firmware_version>"),
        header("<ovrlysz>99999999999</ovrlysz>"),
    };
    for (const std::string& text : refused) {
        SCOPED_TRACE(text);
        MetaQuop meta;
        EXPECT_EQ(thrownCode(meta, text), QVN_ERR_QUOP_META_VALUE);
        EXPECT_FALSE(meta.isValid());
        EXPECT_EQ(meta.errorCode(), QVN_ERR_QUOP_META_VALUE);
    }
    // The largest values that fit, 255 and 65535, are accepted, and so are a leading space and a
    // plus sign. Model 0 comes first because the texts are ordered, and the space of " +0" sorts
    // before "6".
    MetaQuop meta;
    ASSERT_EQ(meta.parse(header("<encrypt_id>255</encrypt_id><model_id>65535</model_id><model_id> +0</model_id>")), 0);
    EXPECT_EQ(meta.encryptId(), 255);
    EXPECT_EQ(meta.modelIds(), (std::vector<std::uint16_t> { 0, 65535 }));
}

TEST(MetaQuopParse, AFailedParseLeavesNothingOfTheLastOne)
{
    // The first two texts fail by return code. The third throws at its sub-model, after a valid
    // encrypt id and model, so values already read in the failing parse must be cleared too.
    const std::string failing[] = {
        "no header at all",
        header("<model_id>40</model_id>"),
        header("<encrypt_id>0</encrypt_id><model_id>40</model_id><sub_model_id>x</sub_model_id>"),
    };
    for (const std::string& text : failing) {
        SCOPED_TRACE(text);
        MetaQuop meta;
        ASSERT_EQ(meta.parse(kFullHeader), 0);
        // Both ways of failing are accepted, since what matters here is the state they leave
        // behind.
        try {
            EXPECT_NE(meta.parse(text), 0);
        } catch (const CommonLib::QuorErr&) {
        }
        expectDefaults(meta);
    }
}

TEST(MetaQuopParse, VersionIsReadToTheExactThousandth)
{
    // Digits after the third decimal are dropped, not rounded: "1.0309" gives 1030. A missing
    // whole or fractional part counts as 0, and text without a number gives 0 instead of an error.
    const std::pair<const char*, int> versions[] = {
        { "1.030", 1030 },
        { "2", 2000 },
        { "x.xxx", 0 },
        { " x.xxx", 0 },
        { "", 0 },
        { " \t1.001\r\n", 1001 },
        // No exact binary form: read as a float and truncated, each lost a thousandth.
        { "4.1", 4100 },
        { "2.009", 2009 },
        { "1.0309", 1030 },
        { ".5", 500 },
        { "3.", 3000 },
    };
    for (const auto& [text, thousandths] : versions) {
        MetaQuop meta;
        ASSERT_EQ(meta.parse(header(
                      "<encrypt_id>0</encrypt_id><firmware_version>" + std::string(text) + "</firmware_version>")),
            0);
        EXPECT_EQ(meta.firmwareVersionThousandths(), thousandths) << '"' << text << '"';
        // The text is kept as it stood between the tags, surrounding white space included, even
        // where the number was read past it.
        EXPECT_EQ(meta.firmwareVersionText(), text);
        EXPECT_DOUBLE_EQ(meta.firmwareVersion(), thousandths / 1000.0) << text;
    }
}

TEST(MetaQuopParse, NumbersTakeTheirTextForms)
{
    struct Case {
        std::string elements;
        std::uint32_t crc32Id;
        std::vector<std::uint16_t> modelIds;
    };
    // Reading stops at the first character that is not a digit, so "7 dev" gives 7. "xyz" has no
    // digit and leaves the default, whereas "0xg" still has its leading 0 and gives 0. Leading
    // zeros do not count towards the size, so ten hexadecimal digits can fit 32 bits.
    const Case cases[] = {
        { "<crc32_id>0x1A2B</crc32_id>", 0x1A2B, {} },
        { "<crc32_id>1a2b</crc32_id>", 0x1A2B, {} },
        { "<crc32_id> 0X00ffFFffFF</crc32_id>", 0xFFFFFFFF, {} },
        { "<crc32_id>xyz</crc32_id>", 0xFFFFFFFF, {} },
        { "<crc32_id>0xg</crc32_id>", 0, {} },
        // Distinct texts in byte order: "10" before "9".
        { "<model_id>9</model_id><model_id>10</model_id><model_id>10</model_id>", 0xFFFFFFFF, { 10, 9 } },
        { "<model_id>7 dev</model_id>", 0xFFFFFFFF, { 7 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elements);
        MetaQuop meta;
        ASSERT_EQ(meta.parse(header("<encrypt_id>3</encrypt_id>" + c.elements)), 0);
        EXPECT_EQ(meta.crc32Id(), c.crc32Id);
        EXPECT_EQ(meta.modelIds(), c.modelIds);
    }
}

TEST(MetaQuopParse, TagsAreFoundByPlainSearch)
{
    MetaQuop meta;
    ASSERT_EQ(meta.parse(header("<encrypt_id>0</encrypt_id><device_name>open only"
                                "<model_id>5</model_id><model_id>6"
                                "<platform_name>zav-1</platform_name><platform_name>H3Q-2</platform_name>"
                                "<architecture_name>ESP32_WROVER</architecture_name>")),
        0);
    // With no closing tag anywhere in the header the value is empty, not the rest of the text.
    EXPECT_EQ(meta.deviceName(), "");
    // The unclosed "6" runs into the next element's text and is dropped with it.
    EXPECT_EQ(meta.tagValues("model_id"), (std::vector<std::string> { "5" }));
    // Names are matched by exact case: "zav-1" becomes the unknown id 255, not the 0 of "ZAV-1".
    // Both platform names are kept, known or not.
    EXPECT_TRUE(meta.hasPlatformId(255));
    EXPECT_TRUE(meta.hasPlatformId(13));
    EXPECT_FALSE(meta.hasPlatformId(0));
    EXPECT_EQ(meta.architectureId(), 14);

    // Here a closing tag exists but stands before the opening one. The value then runs to the end
    // of the header and takes the outer end tag with it.
    ASSERT_EQ(meta.parse(header("<encrypt_id>0</encrypt_id></device_name>x<device_name>tail")), 0);
    EXPECT_EQ(meta.deviceName(), "tail</quopmeta>");
}

TEST(QuopNames, PlatformsAndArchitectures)
{
    // Id 0 stands for "ZAV-1" and for no name at all, while an unmatched name gives 255. A
    // trailing space is enough to prevent a match.
    const std::pair<const char*, std::uint16_t> platforms[] = {
        { "ZAV-1", 0 },
        { "", 0 },
        { "ELT-YOX-2", 8 },
        { "ELT-RPH-1E", 10 },
        { "H3Q-2", 13 },
        { "ZAV-1 ", 255 },
    };
    for (const auto& [name, id] : platforms)
        EXPECT_EQ(quopPlatformId(name), id) << name;
    // Unlike a platform, an empty architecture name gives 255. "STM32F207_VET" shares 11 with the
    // plain name, but the "_IGH" form has an id of its own, 12.
    const std::pair<const char*, std::uint8_t> architectures[] = {
        { "ARM STR712", 8 },
        { "STM32F207", 11 },
        { "STM32F207_VET", 11 },
        { "STM32F417_IGH", 15 },
        { "", 255 },
    };
    for (const auto& [name, id] : architectures)
        EXPECT_EQ(quopArchitectureId(name), id) << name;
}

TEST(QuopNames, DayNumbersCountEveryFourthYearFrom1900AsLong)
{
    struct Case {
        std::uint32_t dayNumber;
        unsigned day, month, year;
    };
    // Day 1 is 1 January 1900, and 1900 has 366 days here although the real calendar gives it 365.
    // Each four years take 1461 days, so 45000 is 30 such spans (43830 days, to the end of 2019),
    // then 366 + 365 + 365 days to the end of 2022, then day 74 of 2023: 15 March.
    const Case cases[] = {
        { 1, 1, 1, 1900 },
        { 60, 29, 2, 1900 },
        { 366, 31, 12, 1900 },
        { 367, 1, 1, 1901 },
        { 1462, 1, 1, 1904 },
        { 0, 31, 12, 1899 },
        { 45000, 15, 3, 2023 },
    };
    for (const Case& c : cases) {
        const QuopDate d = quopDateOfDayNumber(c.dayNumber);
        EXPECT_EQ(d.day, c.day) << c.dayNumber;
        EXPECT_EQ(d.month, c.month) << c.dayNumber;
        EXPECT_EQ(d.year, c.year) << c.dayNumber;
    }
}

TEST(MetaQuopDump, WritesTheHeaderReadably)
{
    MetaQuop meta;
    // The time E8B is 3723 seconds, which is 1 * 3600 + 2 * 60 + 3 and prints as 01:02:03. The
    // encrypt id, architecture, format and CRC are left out so that their defaults appear in the
    // dump.
    ASSERT_EQ(meta.parse(header("<ovrlysz>3</ovrlysz><model_id>40</model_id><platform_name>H3Q-1</platform_name>"
                                "<creation_date>1</creation_date><creation_time>E8B</creation_time>"
                                "<firmware_version>1.030</firmware_version>")),
        0);
    auto logger = std::make_shared<CommonLib::Logger>(false);
    meta.dump(logger);
    std::ostringstream out;
    logger->writeRows(out, false);
    const std::string text = out.str();
    // The lines are searched for separately, so their order and any further output are not
    // checked.
    for (const char* line : { "Meta data status shows valid XML meta data is present", "Quop XML File Type = Overlay",
             "overlaySize (Number of overlays in file) = 3", "Encrypt ID = 0x0", "Model ID = 40",
             "Platform ID = 7 (H3Q-1)", "Micro Architecture ID = 255", "Firmware Format = binary",
             "CRC32 ID = 0xFFFFFFFF", "Firmware version = 1.030", "Creation Date = 0x0001 (01/01/1900)",
             "Creation Time = 0x0E8B (01:02:03)" })
        EXPECT_NE(text.find(line), std::string::npos) << line;

    MetaQuop invalid;
    // The returned code is ignored, because dump must also work on an object whose parse failed.
    invalid.parse("nothing");
    auto second = std::make_shared<CommonLib::Logger>(false);
    invalid.dump(second);
    std::ostringstream out2;
    second->writeRows(out2, false);
    EXPECT_NE(out2.str().find("Meta data status shows INVALID meta data"), std::string::npos);
}

} // namespace meta_quop_test_cases
