#include "app/config/files/ArchiveString.h"
#include "app/config/files/ConfigFile.h"
#include "app/config/files/LegacyCodePage.h"
#include "app/routes/support/UserFolders.h"
#include "app/config/files/ConfigFileErrors.h"
#include "common/support/DegreeSigns.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace config_file_test_cases {

namespace fs = std::filesystem;

std::string hexOf(std::string_view bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out += digits[b >> 4];
        out += digits[b & 15];
        out += ' ';
    }
    if (!out.empty())
        out.pop_back();
    return out;
}

std::string readBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeBytes(const fs::path& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

struct PrefixCase {
    std::size_t length;
    std::string prefix; // hex
};

TEST(ArchiveStringTest, LengthPrefixIsTheShortestFormAndReadsBack)
{
    const PrefixCase cases[] = {
        { 0, "00" },
        { 254, "FE" },
        { 255, "FF FF 00" },
        { 300, "FF 2C 01" },
        { 65533, "FF FD FF" },
        // 0xFFFE would read as the wide marker: it goes in 32 bits.
        { 65534, "FF FF FF FE FF 00 00" },
        { 70000, "FF FF FF 70 11 01 00" },
    };
    for (const auto& c : cases) {
        const std::string text(c.length, 'x');
        const std::string encoded = encodeArchiveString(text);
        const std::size_t prefixSize = encoded.size() - text.size();
        EXPECT_EQ(hexOf(std::string_view(encoded).substr(0, prefixSize)), c.prefix) << c.length;
        EXPECT_EQ(encoded.substr(prefixSize), text);
        ArchiveString read;
        ASSERT_EQ(decodeArchiveString(encoded, read), QVN_SUCCESS) << c.length;
        EXPECT_FALSE(read.wide);
        EXPECT_EQ(read.narrow, text) << c.length;
    }
}

TEST(ArchiveStringTest, WideFormAnd64BitLengthsAreReadAndShortInputIsRefused)
{
    ArchiveString read;
    // The wide marker, then three UTF-16 code units.
    ASSERT_EQ(decodeArchiveString(std::string("\xFF\xFE\xFF\x03" "a\0b\0\xB0\0", 10), read), QVN_SUCCESS);
    EXPECT_TRUE(read.wide);
    EXPECT_EQ(read.units, u"ab\u00B0");
    // The 64-bit form of a short length, as some writer may have used it.
    ASSERT_EQ(decodeArchiveString(std::string("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x02\0\0\0\0\0\0\0ok", 17), read), 0);
    EXPECT_EQ(read.narrow, "ok");
    // Bytes after the string are not looked at.
    ASSERT_EQ(decodeArchiveString(std::string("\x02okrest"), read), QVN_SUCCESS);
    EXPECT_EQ(read.narrow, "ok");

    const std::string truncated[] = {
        std::string("\x05" "abcd"),
        std::string("\xFF\x2C"),
        std::string("\xFF\xFF\xFF\x10\0\0", 6),
        std::string("\xFF\xFE\xFF\x02" "a\0b", 7), // a code unit cut in half
        // A 64-bit length that would wrap round when counted in code units.
        std::string("\xFF\xFE\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F\x80\0\0", 19),
    };
    for (const std::string& bytes : truncated)
        EXPECT_EQ(decodeArchiveString(bytes, read), QVN_ERR_CFG_FILE_TRUNCATED) << hexOf(bytes);
}

TEST(ConfigFileTextTest, TextGoesInTheLegacyCodePageWithoutDegreeSigns)
{
    // "é" and "€" have their code page bytes; the degree sign is left out.
    const std::string text = "{\"unit\": \"25\xC2\xB0"
                             "C\", \"name\": \"Caf\xC3\xA9 \xE2\x82\xAC\"}";
    const std::string bytes = encodeConfigFile(text);
    const std::string expected = "{\"unit\": \"25C\", \"name\": \"Caf\xE9 \x80\"}";
    EXPECT_EQ(bytes, encodeArchiveString(expected));

    std::string read;
    ASSERT_EQ(decodeConfigFile(bytes, read), QVN_SUCCESS);
    EXPECT_EQ(read, "{\"unit\": \"25C\", \"name\": \"Caf\xC3\xA9 \xE2\x82\xAC\"}");
    // A wide file's text comes in UTF-8 as well.
    ASSERT_EQ(decodeConfigFile(std::string("\xFF\xFE\xFF\x02\xE9\0\xAC\x20", 8), read), QVN_SUCCESS);
    EXPECT_EQ(read, "\xC3\xA9\xE2\x82\xAC");
    // Invalid UTF-8 on the way out becomes '?'.
    EXPECT_EQ(encodeConfigFile("a\xC3"), encodeArchiveString("a?"));
    ASSERT_EQ(decodeConfigFile("", read), QVN_SUCCESS);
    EXPECT_EQ(read, "");
}

// A byte the code page leaves undefined, or a UTF-16 code unit that makes no character (a lone
// surrogate), is read as U+FFFD, never as a character of the text such as '?', and noted with
// the line it stands on.
TEST(ConfigFileTextTest, WhatIsNoCharacterIsReadAsTheReplacementCharacterAndTold)
{
    const std::string replacement = "\xEF\xBF\xBD";
    struct Case {
        const char* what;
        std::string bytes;
        std::string text;
        std::vector<unsigned> noCharacters;
        std::string told;
    };
    const Case cases[] = {
        { "an undefined byte", encodeArchiveString("a\x81" "b"), "a" + replacement + "b", { 0x81 },
            "The file's text holds a byte that is no character (0x81 on line 1, undefined in its code page). It "
            "stands as the replacement character '\xEF\xBF\xBD' (U+FFFD), which a save writes in its place, and "
            "the configuration counts as changed until it is saved." },
        { "a lone high surrogate", encodeWideArchiveString(u"{\n\"a\": \"x\xD800y\"}"),
            "{\n\"a\": \"x" + replacement + "y\"}", { 0xD800 },
            "The file's text holds a UTF-16 code unit that is no character (0xD800 on line 2, a lone surrogate)." },
        { "lone surrogates, one at the end", encodeWideArchiveString(u"\xDC00z\xD83D"),
            replacement + "z" + replacement, { 0xDC00, 0xD83D },
            "The file's text holds 2 UTF-16 code units that are no character (the first 0xDC00 on line 1, a lone "
            "surrogate). Each stands as" },
        { "a surrogate pair", encodeWideArchiveString(u"\xD83D\xDEA2"), "\xF0\x9F\x9A\xA2", {}, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string read;
        std::vector<NoCharacter_s> noCharacters;
        ASSERT_EQ(decodeConfigFile(c.bytes, read, &noCharacters), QVN_SUCCESS);
        EXPECT_EQ(read, c.text);
        std::vector<unsigned> values;
        for (const NoCharacter_s& noCharacter : noCharacters) {
            values.push_back(noCharacter.value);
            EXPECT_EQ(read.substr(noCharacter.at, 3), replacement);
        }
        EXPECT_EQ(values, c.noCharacters);
        const std::string told = noCharactersText(read, noCharacters);
        EXPECT_EQ(told.substr(0, c.told.size()), c.told);
        // Saved, the text is written as read: the replacement character, never '?'.
        std::string again;
        ASSERT_EQ(decodeConfigFile(encodeConfigFile(read), again), QVN_SUCCESS);
        EXPECT_EQ(again, read);
    }
}

// A text holding a character the code page lacks is written whole in the wide form, which the
// reader takes; a text the code page holds stays narrow, byte for byte as before.
TEST(ConfigFileTextTest, ATextTheCodePageCannotHoldIsWrittenWide)
{
    EXPECT_EQ(hexOf(encodeConfigFile("\xD0\x96")), "FF FE FF 01 16 04") << "one UTF-16 code unit";
    const std::string texts[] = {
        "{\"Gauge_16\": \"\xD0\xA2\xD0\xBE\xD0\xBF\xD0\xB2\xD0\xBE\"}", // Cyrillic
        "line\xE2\x80\xA8separator \xEF\xB7\xBD", // U+2028, U+FDFD
        "\xF0\x9F\x9A\xA2 beyond the basic plane, \xC2\x81 undefined in the code page",
        "Caf\xC3\xA9 and \xD0\x96 in one text, 25\xC2\xB0"
        "C",
        std::string(70000, 'x') + "\xD0\x96", // a length prefix in 32 bits
    };
    for (const std::string& text : texts) {
        const std::string bytes = encodeConfigFile(text);
        EXPECT_EQ(bytes.substr(0, 3), "\xFF\xFE\xFF") << text.substr(0, 40);
        std::string read;
        ASSERT_EQ(decodeConfigFile(bytes, read), QVN_SUCCESS);
        EXPECT_EQ(read, CommonLib::withoutDegreeSigns(text)) << text.substr(0, 40);
    }
}

class ConfigFileOnDisk : public ::testing::Test {
protected:
    fs::path at(const std::string& name) const { return folders.root() / name; }
    UserFolders folders;
};

TEST_F(ConfigFileOnDisk, ReadRefusesWhatIsNoConfigurationFile)
{
    writeBytes(at("notes.txt"), encodeArchiveString("{}"));
    fs::create_directories(at("folder.quoc"));
    writeBytes(at("short.quoc"), "\x10{}");
    writeBytes(at("empty.quoc"), "");
    {
        // Sparse: larger than any configuration without taking the room.
        std::ofstream big(at("big.quoc"), std::ios::binary);
        big.seekp(static_cast<std::streamoff>(kConfigFileMaxBytes));
        big.put('x');
    }
    const std::pair<std::string, int> cases[] = {
        { "notes.txt", QVN_ERR_CFG_FILE_NOT_QUOC },
        { "folder.quoc", QVN_ERR_CFG_FILE_NOT_REGULAR },
        { "missing.quoc", QVN_ERR_FILE_CANNOT_OPEN },
        { "short.quoc", QVN_ERR_CFG_FILE_TRUNCATED },
        { "big.quoc", QVN_ERR_FILE_TOO_BIG },
        { "empty.quoc", QVN_SUCCESS },
    };
    for (const auto& [name, code] : cases) {
        std::string text = "left over";
        EXPECT_EQ(readConfigFile(at(name).string(), text), code) << name;
        EXPECT_EQ(text, "") << name;
        EXPECT_FALSE(configFileErrorText(code, name).empty());
    }
    EXPECT_TRUE(isConfigFileName("/a/Boat A.QUOC"));
    EXPECT_FALSE(isConfigFileName("/a/.quoc"));
}

TEST_F(ConfigFileOnDisk, WriteReplacesTheFileWholeOrLeavesWhatWasThere)
{
    const fs::path path = at("Boat A.quoc");
    writeBytes(path, "old contents");
    ::chmod(path.c_str(), 0640);
    ASSERT_EQ(writeConfigFile(path.string(), "{\"a\": \"1\"}"), QVN_SUCCESS);
    EXPECT_EQ(readBytes(path), encodeArchiveString("{\"a\": \"1\"}"));
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write
            | fs::perms::group_read) << "a replaced file keeps its permissions";
    std::string text;
    ASSERT_EQ(readConfigFile(path.string(), text), QVN_SUCCESS);
    EXPECT_EQ(text, "{\"a\": \"1\"}");

    // The name is a folder that holds a file: the rename fails, nothing of the save is left and
    // what was there stays.
    const fs::path taken = at("taken.quoc");
    fs::create_directories(taken);
    writeBytes(taken / "inside", "kept");
    EXPECT_EQ(writeConfigFile(taken.string(), "{}"), QVN_ERR_CFG_FILE_NOT_WRITTEN);
    EXPECT_EQ(readBytes(taken / "inside"), "kept");
    // A folder that does not exist.
    EXPECT_EQ(writeConfigFile(at("nowhere/x.quoc").string(), "{}"), QVN_ERR_CFG_FILE_NOT_WRITTEN);
    for (const auto& entry : fs::recursive_directory_iterator(folders.root()))
        EXPECT_EQ(entry.path().filename().string().find(".saving"), std::string::npos)
            << "a temporary file is left behind: " << entry.path();
}

} // namespace config_file_test_cases
