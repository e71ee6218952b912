/*
 * Finds a section by name in an ELF file and copies out its bytes. The identification bytes decide
 * the byte order and the 32 or 64 bit layout, then findSection goes from the file header to the
 * section table, to the name table and to the section itself. Sizes taken from the file are
 * checked against limits before memory is reserved for them.
 */
#include "platform/files/ElfSection.h"
#include "platform/files/CloseOnExecFile.h"

#include <cstring>
#include <elf.h>

namespace PlatformLib {

namespace {

// Tables larger than these are taken for a malformed file.
constexpr std::size_t kMaxNameTable = 1 << 20;
constexpr std::size_t kMaxSections = 1 << 16;

bool readAt(std::istream& file, std::uint64_t offset, void* out, std::size_t n)
{
    // A short read leaves the stream in a failed state, in which the next seek would fail too.
    file.clear();
    file.seekg(static_cast<std::streamoff>(offset));
    file.read(static_cast<char*>(out), static_cast<std::streamsize>(n));
    // Compares the count instead of the state; reading zero bytes succeeds, so an empty section is
    // found and gives an empty result.
    return file.gcount() == static_cast<std::streamsize>(n);
}

// Instantiated with the 32 or the 64 bit structures, whose field names are the same.
template <typename Header, typename Section>
bool findSection(std::istream& file, const std::string& name, std::vector<std::uint8_t>& out, std::size_t maxSize)
{
    Header header;
    if (!readAt(file, 0, &header, sizeof header) || header.e_shentsize != sizeof(Section) || header.e_shnum == 0
        || header.e_shnum > kMaxSections || header.e_shstrndx >= header.e_shnum)
        return false;
    std::vector<Section> sections(header.e_shnum);
    if (!readAt(file, header.e_shoff, sections.data(), sections.size() * sizeof(Section)))
        return false;
    const Section& names = sections[header.e_shstrndx];
    if (names.sh_size == 0 || names.sh_size > kMaxNameTable)
        return false;
    std::vector<char> table(names.sh_size + 1, '\0'); // the extra NUL ends a last name left open
    if (!readAt(file, names.sh_offset, table.data(), names.sh_size))
        return false;
    for (const Section& section : sections) {
        // The name offset is checked before it is used as an index into the table.
        if (section.sh_name >= names.sh_size || name != &table[section.sh_name])
            continue;
        // A NOBITS section, such as .bss, has no bytes in the file. The first section of the
        // wanted name settles the result; later ones are not tried.
        if (section.sh_type == SHT_NOBITS || section.sh_size > maxSize)
            return false;
        out.resize(section.sh_size);
        if (!readAt(file, section.sh_offset, out.data(), out.size())) {
            out.clear();
            return false;
        }
        return true;
    }
    return false;
}

} // namespace

bool readElfSection(
    const std::string& path, const std::string& name, std::vector<std::uint8_t>& out, std::size_t maxSize)
{
    out.clear();
    InputFile file(path);
    unsigned char ident[EI_NIDENT];
    if (!file || !readAt(file, 0, ident, sizeof ident) || std::memcmp(ident, ELFMAG, SELFMAG) != 0)
        return false;
    const bool littleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    // The structures are read straight into memory without swapping, so the file must have the
    // machine's byte order.
    if (ident[EI_DATA] != (littleEndian ? ELFDATA2LSB : ELFDATA2MSB))
        return false;
    if (ident[EI_CLASS] == ELFCLASS64)
        return findSection<Elf64_Ehdr, Elf64_Shdr>(file, name, out, maxSize);
    if (ident[EI_CLASS] == ELFCLASS32)
        return findSection<Elf32_Ehdr, Elf32_Shdr>(file, name, out, maxSize);
    return false;
}

} // namespace PlatformLib
