/*
 * Checks the parser for ELF2 firmware bodies, and the SHA-256 routine it is tested with, against
 * bodies assembled byte by byte here. Segments come either from the running test program's own ELF
 * file or from small literals; elf2Body wraps them with headers, checksum, digest and footer, and
 * the tests then corrupt single bytes. Because the builder computes checksum and digest from the
 * intact data, each later change breaks a chosen rule. Refusals are compared by message, and a
 * refused body must leave the image without blocks.
 */
#include "app/firmware/images/ELF2BinaryParser.h"
#include "app/firmware/images/MemBlocks.h"
#include "app/firmware/images/Sha256.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

namespace elf2_binary_parser_test_cases {

using QuorKitLib::ELF2BinaryParser;
using QuorKitLib::MemBlocks;

namespace {

using Bytes = std::vector<std::uint8_t>;

// One piece of a body: the address it loads at and its bytes.
struct Segment {
    std::uint32_t address;
    Bytes data;
};

// The loadable segments of an ELF file the host toolchain linked: this test program.
// The loadable segments of an ELF file, each cut to its first maxBytes: the addresses and the
// layout are the linker's, while the digest over them stays cheap in a sanitizer build of a large
// test program.
std::vector<Segment> loadSegments(const std::string& path, std::size_t maxBytes)
{
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    Bytes file(static_cast<std::size_t>(in.tellg()));
    in.seekg(0);
    in.read(reinterpret_cast<char*>(file.data()), static_cast<std::streamsize>(file.size()));
    std::vector<Segment> out;
    // A file too short for an ELF header gives no segments, which the calling test treats as a
    // failure.
    if (file.size() < sizeof(Elf64_Ehdr))
        return out;
    Elf64_Ehdr header;
    // Copied out rather than cast, because a byte buffer promises no alignment for the header
    // struct.
    std::memcpy(&header, file.data(), sizeof header);
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr ph;
        std::memcpy(&ph, file.data() + header.e_phoff + i * header.e_phentsize, sizeof ph);
        // Segments with no bytes in the file, such as purely zero-initialised memory, would add
        // empty segments to the body.
        if (ph.p_type != PT_LOAD || ph.p_filesz == 0)
            continue;
        // The address is cut to its low 32 bits, the width an ELF2 segment header has for it.
        out.push_back({ static_cast<std::uint32_t>(ph.p_vaddr),
            Bytes(file.begin() + ph.p_offset, file.begin() + ph.p_offset + std::min<std::size_t>(ph.p_filesz, maxBytes)) });
    }
    return out;
}

void putLe32(Bytes& body, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        body.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

struct Options {
    bool digest = true;
    std::size_t footer = 0;
    // Zero means the true number of segments; another value makes the image header lie about it.
    unsigned countOverride = 0;
};

// An ELF2 body: binary header, image header, segments, padding ending in the checksum, the
// digest and a footer.
Bytes elf2Body(const std::vector<Segment>& segments, Options options = {})
{
    Bytes body;
    putLe32(body, 0x110000);
    putLe32(body, 16);
    putLe32(body, 0); // data end: filled in below
    putLe32(body, 0);
    // Of the 24 bytes the builder sets three: the marker at 0, the segment count at 1 and the
    // digest flag at 23.
    Bytes imageHeader(24, 0);
    imageHeader[0] = 0xE9;
    imageHeader[1] = static_cast<std::uint8_t>(options.countOverride ? options.countOverride : segments.size());
    imageHeader[23] = options.digest ? 1 : 0;
    body.insert(body.end(), imageHeader.begin(), imageHeader.end());
    // The XOR starts from 0xEF and takes in segment data, not the address and length words.
    std::uint8_t checksum = 0xEF;
    for (const Segment& s : segments) {
        putLe32(body, s.address);
        putLe32(body, static_cast<std::uint32_t>(s.data.size()));
        body.insert(body.end(), s.data.begin(), s.data.end());
        for (std::uint8_t b : s.data)
            checksum ^= b;
    }
    // Adds 1 to 16 bytes, never none, so the checksum has a byte of its own. A body of 74 bytes
    // grows to 80 and the checksum sits at offset 79; one of 64 grows to 80 as well.
    body.resize(body.size() + 16 - body.size() % 16, 0);
    body.back() = checksum;
    if (options.digest) {
        QuorKitLib::Sha256Digest digest;
        // Covers everything from the image header through the checksum byte, but not the 16-byte
        // binary header.
        QuorKitLib::sha256(body.data() + 16, body.size() - 16, digest);
        body.insert(body.end(), digest.begin(), digest.end());
    }
    body.resize(body.size() + options.footer, 0x5F);
    // Taken once digest and footer are in place, since the data end counts both.
    std::uint32_t end = static_cast<std::uint32_t>(body.size());
    for (int i = 0; i < 4; ++i)
        body[8 + i] = static_cast<std::uint8_t>(end >> (8 * i));
    return body;
}

void parse(const Bytes& body, MemBlocks& image)
{
    ELF2BinaryParser parser;
    parser.parse(body.data(), body.size(), image, true);
}

// Returns the error message, or "accepted" when nothing was thrown. It also checks on each refusal
// that the code is the body error and that no block was added.
std::string failure(const Bytes& body)
{
    MemBlocks image;
    try {
        parse(body, image);
    } catch (const CommonLib::QuorErr& e) {
        EXPECT_EQ(e.code(), QVN_ERR_FIRMWARE_BODY);
        EXPECT_EQ(image.blockCount(), 0u) << e.getMessage();
        return e.getMessage();
    }
    return "accepted";
}

Bytes hexBytes(const char* text)
{
    Bytes out;
    // Testing both characters stops the loop at the terminator and skips a lone last digit.
    for (const char* p = text; p[0] && p[1]; p += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
    return out;
}

} // namespace

TEST(Sha256, MatchesFips180Examples)
{
    struct Case {
        std::string message;
        const char* digest;
    };
    // The second message is 56 bytes long: with the padding byte and 8-byte length it no longer
    // fits one 64-byte block, so a second block is hashed.
    const Case cases[] = {
        { "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad" },
        { "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1" },
        { "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855" },
    };
    for (const Case& c : cases) {
        QuorKitLib::Sha256Digest digest;
        ASSERT_EQ(
            QuorKitLib::sha256(reinterpret_cast<const std::uint8_t*>(c.message.data()), c.message.size(), digest), 0);
        EXPECT_EQ(Bytes(digest.begin(), digest.end()), hexBytes(c.digest)) << c.message;
    }
}

TEST(ELF2BinaryParser, LoadsTheSegmentsOfAHostLinkedElf)
{
    const std::vector<Segment> segments = loadSegments("/proc/self/exe", 64 * 1024);
    ASSERT_FALSE(segments.empty());
    // More than 16 segments would be refused by the parser, so this guards the test's own input.
    ASSERT_LE(segments.size(), 16u);
    const Bytes body = elf2Body(segments);

    MemBlocks image;
    ELF2BinaryParser parser;
    parser.parse(body.data(), body.size(), image, true);
    EXPECT_EQ(parser.svId(), 0x110000u);
    EXPECT_TRUE(parser.hasDigest());
    // Each segment becomes a block of its own.
    ASSERT_EQ(image.blockCount(), segments.size());
    for (const Segment& s : segments) {
        Bytes read(s.data.size());
        image.read_u8Array(s.address, read.data(), static_cast<std::uint32_t>(read.size()));
        EXPECT_EQ(read, s.data) << std::hex << s.address;
    }

    // Without the binary header the image starts at offset 0.
    MemBlocks bare;
    ELF2BinaryParser headerless;
    headerless.parse(body.data() + 16, body.size() - 16, bare, false);
    EXPECT_TRUE(image.compare(bare));
}

TEST(ELF2BinaryParser, PaddingDigestAndFooterRules)
{
    // 24 + 8 + 16 bytes after the 16-byte header: the segment ends on a 16-byte boundary, so
    // the padding is a whole 16 bytes ending in the checksum.
    const std::vector<Segment> aligned = { { 0x40080000, Bytes(16, 0x21) } };
    // The first option turns the digest off, the second sets the footer size.
    Bytes body = elf2Body(aligned, { false, 0 });
    EXPECT_EQ(body.size(), 16u + 24 + 8 + 16 + 16);
    EXPECT_EQ(failure(body), "accepted");

    const std::vector<Segment> two = { { 0x3F400020, Bytes(13, 0x33) }, { 0x40080000, Bytes(5, 0x44) } };
    // A footer may have up to 8192 bytes; one more is refused.
    EXPECT_EQ(failure(elf2Body(two, { true, 1 })), "accepted");
    EXPECT_EQ(failure(elf2Body(two, { true, 8192 })), "accepted");
    EXPECT_EQ(failure(elf2Body(two, { false, 100 })), "accepted");
    EXPECT_EQ(failure(elf2Body(two, { true, 8193 })), "Bad ELF2 File - Footer remaining size too big");

    Bytes badChecksum = elf2Body(two, { false, 0 });
    // Offset 50 is the third data byte of the first segment. With no digest in this body, the
    // checksum alone has to catch the change.
    badChecksum[16 + 24 + 8 + 2] ^= 1;
    EXPECT_EQ(failure(badChecksum), "Bad ELF2 File - Checksum mismatch");

    // The digest is tested with or without a footer behind it.
    for (std::size_t footer : { 0u, 40u }) {
        Bytes tampered = elf2Body(two, { true, footer });
        // Flipping the same bit in two data bytes cancels out in the XOR, which leaves the digest
        // to find the damage.
        tampered[16 + 24 + 8 + 2] ^= 1;
        tampered[16 + 24 + 8 + 3] ^= 1; // the checksum still matches
        EXPECT_EQ(failure(tampered), "Bad ELF2 File - Validity hash (SHA-256) mismatch") << footer;
    }

    // Seventeen segments of 4 bytes, set 16 bytes apart below so that they do not overlap and the
    // count is the one thing wrong.
    std::vector<Segment> many(17, Segment { 0x1000, Bytes(4, 1) });
    for (unsigned i = 0; i < many.size(); ++i)
        many[i].address = 0x1000 + 16 * i;
    EXPECT_EQ(failure(elf2Body(many)), "Bad ELF2 File - more than 16 segments");
    many.resize(16);
    EXPECT_EQ(failure(elf2Body(many)), "accepted");

    Bytes overlong = elf2Body(two, { false, 0 });
    // Offset 44 is the low byte of the first segment's length, so 13 becomes 255.
    overlong[16 + 24 + 4] = 0xFF; // first segment claims more bytes than the body holds
    EXPECT_EQ(failure(overlong), "Bad ELF2 File - image truncated");
    Bytes cut = elf2Body(two, { true, 0 });
    // The data end in the header still counts the byte that was removed.
    cut.resize(cut.size() - 1);
    EXPECT_EQ(failure(cut), "Bad ELF2 File - image truncated");
    // The header claims three segments where two exist. After the second, at offset 74, only 6
    // bytes remain, fewer than the 8 of a segment header.
    EXPECT_EQ(failure(elf2Body(two, { false, 0, 3 })), "Bad ELF2 File - image truncated");

    Bytes badId = elf2Body(two);
    badId[2] = 0x12;
    EXPECT_EQ(failure(badId), "Unrecognised Structure Variant ID (0x00120000) found");

    MemBlocks untouched;
    ELF2BinaryParser parser;
    // Null data or a zero length is ignored without an error, and the id stays at its initial
    // value.
    parser.parse(nullptr, 10, untouched, true);
    parser.parse(body.data(), 0, untouched, true);
    EXPECT_EQ(parser.svId(), 0x7FFFFFFEu);
}

} // namespace elf2_binary_parser_test_cases
