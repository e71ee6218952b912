// Version information read from our own binaries' version record, from files built here to hold
// one (good and malformed), and from files that have none.

#include <gtest/gtest.h>

#include <cstring>
#include <elf.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "model/devices/FileVersion.h"

namespace file_version_test_cases {

using QuorKitLib::FileVersion;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Copies by length, so embedded NULs survive.
Bytes textBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// A 64-bit ELF file with no code: a header, the named sections' bytes, a section-name table and
// the section headers.
Bytes elfFile(const std::string& sectionName, const Bytes& content)
{
    // The lengths are given explicitly because the texts contain NULs. The table starts with the
    // empty name at 0, the section's name follows at 1, and ".shstrtab" at 2 + its length: for
    // ".quor_version", 13 characters, that is 15.
    const std::string names = std::string("\0", 1) + sectionName + std::string("\0.shstrtab\0", 11);
    Elf64_Ehdr header {};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_ident[EI_VERSION] = EV_CURRENT;
    header.e_type = ET_DYN;
    header.e_machine = EM_X86_64;
    header.e_version = EV_CURRENT;
    header.e_ehsize = sizeof header;
    header.e_shentsize = sizeof(Elf64_Shdr);
    header.e_shnum = 3;
    header.e_shstrndx = 2;
    const std::size_t contentAt = sizeof header;
    const std::size_t namesAt = contentAt + content.size();
    // Rounds up to a multiple of 8. With kRecord the contents are 99 bytes at 64, the 25 name
    // bytes start at 163 and end at 188, and the headers go to 192. The alignment also lets the
    // tests overlay Elf64_Shdr on the file's bytes to damage them.
    header.e_shoff = (namesAt + names.size() + 7) & ~std::size_t(7); // aligned, as linkers place them

    // Entry 0 stays zeroed, as ELF reserves it; the record is section 1 and the name table section
    // 2, matching e_shstrndx.
    Elf64_Shdr sections[3] {};
    sections[1].sh_name = 1;
    sections[1].sh_type = SHT_PROGBITS;
    sections[1].sh_offset = contentAt;
    sections[1].sh_size = content.size();
    sections[2].sh_name = static_cast<Elf64_Word>(2 + sectionName.size());
    sections[2].sh_type = SHT_STRTAB;
    sections[2].sh_offset = namesAt;
    sections[2].sh_size = names.size();

    // The vector starts zeroed, so the gap before the section headers holds defined bytes.
    Bytes file(header.e_shoff + sizeof sections);
    std::memcpy(file.data(), &header, sizeof header);
    if (!content.empty())
        std::memcpy(file.data() + contentAt, content.data(), content.size());
    std::memcpy(file.data() + namesAt, names.data(), names.size());
    std::memcpy(file.data() + header.e_shoff, sections, sizeof sections);
    return file;
}

class FileVersionFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes running at the same time out of each
        // other's folder.
        m_folder = std::filesystem::temp_directory_path() / ("quor_file_version_" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = (m_folder / name).string();
        // The temporary stream is closed at the end of this statement, so the bytes are on file
        // before the path is handed to a reader. Writing to a name again replaces the earlier
        // contents.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }

    std::filesystem::path m_folder;
};

// Covers the texts and both sets of numbers, so a value left behind by an earlier read is noticed;
// what names the case in the failure text.
void expectEmpty(const FileVersion& v, const std::string& what)
{
    for (const std::string* text : { &v.companyName, &v.fileDescription, &v.fileVersionText, &v.internalName,
             &v.legalCopyright, &v.originalFilename, &v.productName, &v.productVersion, &v.comments, &v.legalTrademarks,
             &v.privateBuild, &v.specialBuild })
        EXPECT_TRUE(text->empty()) << what << ": " << *text;
    EXPECT_EQ(v.fileMajor + v.fileMinor + v.fileThird + v.fileBuild, 0) << what;
    EXPECT_EQ(v.productMajor + v.productMinor + v.productThird + v.productBuild, 0) << what;
}

const char kRecordText[] = "CompanyName\0Maker\0FileVersion\0"
                           "1.2.3.4\0ProductVersion\0"
                           "7.8\0"
                           "Comments\0first\0Comments\0second\0Unknown\0x\0";
// sizeof counts the literal's own terminator too, so the record ends with an extra NUL, an empty
// name after the last pair.
const std::string kRecord(kRecordText, sizeof kRecordText);

} // namespace

TEST(FileVersion, TheProgramCarriesTheBuildsVersion)
{
    FileVersion version;
    // A null module stands for the running program, as the names expected below show.
    ASSERT_TRUE(version.readModule(nullptr));
    EXPECT_EQ(version.fileVersion(), QUOR_FILE_VERSION_TEXT);
    EXPECT_EQ(version.productVersion, QUOR_VERSION);
    EXPECT_EQ(version.internalName, "model_tests");
    EXPECT_EQ(version.originalFilename, "model_tests");
    EXPECT_EQ(version.productName, "Quorvelin Toolkit");
    // Joining the four parsed numbers must give back the very text they came from, which ties the
    // numeric fields to the version text.
    const std::string numbers = std::to_string(version.fileMajor) + "." + std::to_string(version.fileMinor) + "."
        + std::to_string(version.fileThird) + "." + std::to_string(version.fileBuild);
    EXPECT_EQ(numbers, QUOR_FILE_VERSION_TEXT);

    version.clear();
    expectEmpty(version, "after clear");
}

TEST_F(FileVersionFiles, RecordTextsAndNumbers)
{
    FileVersion version;
    ASSERT_TRUE(version.readFile(write("record", elfFile(".quor_version", textBytes(kRecord)))));
    EXPECT_EQ(version.companyName, "Maker");
    EXPECT_EQ(version.fileVersion(), "1.2.3.4");
    EXPECT_EQ(version.fileMajor, 1);
    EXPECT_EQ(version.fileMinor, 2);
    EXPECT_EQ(version.fileThird, 3);
    EXPECT_EQ(version.fileBuild, 4);
    // "7.8" has two parts; the numbers it does not give are zero.
    EXPECT_EQ(version.productMajor, 7);
    EXPECT_EQ(version.productMinor, 8);
    EXPECT_EQ(version.productThird, 0);
    // "Comments" occurs twice in the record and the later value wins. The name "Unknown" matches
    // no field and does not make the read fail.
    EXPECT_EQ(version.comments, "second");
    EXPECT_TRUE(version.internalName.empty());

    // A record whose last text is not closed keeps what it holds.
    ASSERT_TRUE(version.readFile(write("open",
        elfFile(".quor_version",
            textBytes(std::string("FileVersion\0"
                                  "5.6",
                15))))));
    // The length 15 is 11 for the name, 1 for its NUL and 3 for "5.6", which leaves out the
    // closing NUL. The value therefore ends with the section.
    EXPECT_EQ(version.fileVersion(), "5.6");
    EXPECT_EQ(version.fileMajor, 5);
}

TEST_F(FileVersionFiles, FilesWithoutARecordAnswerNothing)
{
    // The damaged copies below differ from this readable file in one header field each, so a
    // refusal can be traced to that field.
    const Bytes good = elfFile(".quor_version", textBytes(kRecord));
    Bytes sectionsBeyondTheEnd = good;
    // 1 GiB, far past a file of 384 bytes.
    reinterpret_cast<Elf64_Ehdr*>(sectionsBeyondTheEnd.data())->e_shoff = 1u << 30;
    Bytes namesOutOfRange = good;
    // The file has three sections, so index 9 names none of them.
    reinterpret_cast<Elf64_Ehdr*>(namesOutOfRange.data())->e_shstrndx = 9;
    Bytes recordBeyondTheEnd = good;
    auto* sections = reinterpret_cast<Elf64_Shdr*>(
        recordBeyondTheEnd.data() + reinterpret_cast<Elf64_Ehdr*>(recordBeyondTheEnd.data())->e_shoff);
    // The start of the record stays valid; its claimed size of 1 MiB runs past the end of the
    // file.
    sections[1].sh_size = 1u << 20;
    Bytes nameBeyondTheTable = good;
    sections = reinterpret_cast<Elf64_Shdr*>(
        nameBeyondTheTable.data() + reinterpret_cast<Elf64_Ehdr*>(nameBeyondTheTable.data())->e_shoff);
    // The name table is 25 bytes long, so the name cannot be looked up there.
    sections[1].sh_name = 4000;

    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        { "a text file", textBytes("FileVersion 1.2.3.4\n") },
        { "an empty file", {} },
        { "an ELF file without the record", elfFile(".comment", textBytes(kRecord)) },
        { "an empty record", elfFile(".quor_version", {}) },
        { "a truncated ELF file", Bytes(good.begin(), good.begin() + 40) },
        { "section headers beyond the end", sectionsBeyondTheEnd },
        { "no section-name table", namesOutOfRange },
        { "a record beyond the end", recordBeyondTheEnd },
        { "a name beyond the name table", nameBeyondTheTable },
    };
    // The case with the section ".comment" holds the same record bytes as the good file, so the
    // record has to be found by section name and not by its contents.
    for (const auto& c : cases) {
        FileVersion version;
        // Filling the object from a good file first proves that a failed read also clears what was
        // there before.
        ASSERT_TRUE(version.readFile(write("good", good)));
        EXPECT_FALSE(version.readFile(write("case", c.bytes))) << c.what;
        expectEmpty(version, c.what);
    }
    FileVersion missing;
    // A path that cannot be opened is answered with false, like an unreadable record, and not with
    // an exception.
    EXPECT_FALSE(missing.readFile((m_folder / "no such file").string()));
    expectEmpty(missing, "a missing file");
}

} // namespace file_version_test_cases
