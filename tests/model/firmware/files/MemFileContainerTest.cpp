/*
 * Tests how MemFile writes and reads firmware containers: one plain id byte, four CRC bytes and
 * the payload, the last two enciphered by the cipher the id selects. The file extension decides
 * whether a file is treated as a container at all. Most tests write files into a TempFolder, let
 * MemFile read them back, and compare content, CRCs or the code of the QuorErr thrown. Some
 * containers are built by hand, so that reader and writer are not checked only against each other.
 * The rest covers refused writes, which must spare the existing file, and searching the content.
 */
#include "model/firmware/ciphers/CreateEncrypt.h"
#include "model/firmware/files/FileFixture.h"
#include "model/firmware/files/MemFile.h"
#include "model/firmware/files/ProgrammingFileKind.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/support/ByteZoz.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <utility>
#include <string>

using filefixture::Bytes;
using filefixture::readBytes;
using filefixture::TempFolder;
using filefixture::writeBytes;

namespace {

// The QuorErr a call throws; code 0 when it throws none.
template <typename Call> CommonLib::QuorErr thrown(Call call)
{
    // Only QuorErr is caught; an exception of another type passes through and fails the test.
    try {
        call();
    } catch (const CommonLib::QuorErr& e) {
        return e;
    }
    return CommonLib::QuorErr(0, "", "");
}

Bytes payload(std::size_t n)
{
    Bytes bytes(n);
    // The factor 31 is odd, so all 256 byte values occur before the pattern repeats, and a shifted
    // or swapped byte shows. It begins 5, 36, 67.
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 31 + 5);
    return bytes;
}

} // namespace

TEST(EncipheredFileKind, IsDecidedByTheExactTextAfterTheLastDot)
{
    // The comparison is case-sensitive and looks at the last dot of the whole path: "dir.quop/g"
    // yields "quop/g", which matches no kind, and "quop" has no dot at all.
    const struct {
        const char* path;
        bool enciphered;
    } cases[] = {
        { "a.quop", true },
        { "dir/b.quoe", true },
        { "c.hxex", true },
        { "d.hxe", true },
        { "A.QUOP", false },
        { "e.quop.bak", false },
        { "f.quo", false },
        { "dir.quop/g", false },
        { "quop", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(isEncipheredFileKind(c.path), c.enciphered) << c.path;
}

TEST(MemFileContainer, WrittenContainersOfEveryContainerIdReadBackWhole)
{
    TempFolder folder;
    const Bytes plain = payload(1000);
    for (const std::uint8_t id : { 0, 3, 4, 5, 6 }) {
        const std::string path = folder / ("f" + std::to_string(id) + ".quop");
        MemFile writer;
        writer.writeEncrypted(path, plain.data(), plain.size(), id);
        const Bytes stored = readBytes(path);
        ASSERT_EQ(stored.size(), plain.size() + 5) << int(id);
        // The id stays readable because the reader must know it before it can choose a cipher.
        EXPECT_EQ(stored[0], id);
        // The pass-through id stores everything plain; every other id enciphers the payload.
        EXPECT_EQ(Bytes(stored.begin() + 5, stored.end()) == plain, id == 0) << int(id);

        MemFile reader;
        reader.read(path, 1 << 20);
        ASSERT_EQ(reader.size(), plain.size());
        EXPECT_EQ(Bytes(reader.data(), reader.data() + reader.size()), plain) << int(id);
        EXPECT_EQ(reader.encryptId(), id);
        EXPECT_EQ(reader.storedCrc(), reader.computedCrc());
        EXPECT_EQ(reader.storedCrc(), writer.storedCrc());
        // The content is followed by a terminator that size() does not count, so text() can be
        // used as a C string.
        EXPECT_EQ(reader.text()[reader.size()], '\0');
    }
}

TEST(MemFileContainer, CarriesTheCrcOfItsEncryptIdLeastSignificantByteFirst)
{
    TempFolder folder;
    const Bytes abc = { 'a', 'b', 'c' };
    // Id 0 stores everything plain: the CRC-32 of "abc", least significant byte first.
    const Bytes handMade = { 0, 0xC2, 0x41, 0x24, 0x35, 'a', 'b', 'c' };
    writeBytes(folder / "hand.quop", handMade);
    MemFile file;
    file.read(folder / "hand.quop", 100);
    EXPECT_EQ(std::string(file.text()), "abc");
    EXPECT_EQ(file.storedCrc(), 0x352441C2u);
    // Writing the same payload must reproduce the handmade bytes exactly, which fixes the layout
    // for the writer as well.
    MemFile().writeEncrypted(folder / "ours.quop", abc.data(), abc.size(), 0);
    EXPECT_EQ(readBytes(folder / "ours.quop"), handMade);

    // The id also selects the checksum: "abc" gives 0x352441C2 under id 0 but 0x9C518B2C under id
    // 5. For an empty payload id 6 gives 0xFFFFFFFF, where id 0 gives 0, and a null pointer is
    // accepted with size 0.
    EXPECT_EQ(MemFile::containerCrc(5, abc.data(), abc.size()), 0x9C518B2Cu);
    EXPECT_EQ(MemFile::containerCrc(6, nullptr, 0), 0xFFFFFFFFu);

    // Id 5 enciphered by hand with one running cipher, but carrying the CRC-32 of the
    // lower ids in place of the STM32 CRC: damaged.
    Bytes wrongCrc = handMade;
    wrongCrc[0] = 5;
    std::unique_ptr<QuorKitLib::BaseEncrypt> cipher(QuorKitLib::createEncrypt(5, true));
    // The pairs are offset and length: the CRC at 1 to 4, then the payload at 5 to 7. One cipher
    // object handles both, so the payload continues the key stream at position 4; a new object for
    // the second piece would make the deciphered payload wrong as well.
    for (const auto& [from, count] : { std::pair<std::size_t, std::size_t> { 1, 4 }, { 5, 3 } }) {
        ByteZoz buffer {};
        // The buffer refers to wrongCrc itself, so encrypt() changes the container bytes in place.
        byteZozInitExternal(&buffer, wrongCrc.data() + from, count);
        buffer.length = count;
        cipher->encrypt(buffer);
    }
    writeBytes(folder / "stm.quop", wrongCrc);
    EXPECT_EQ(thrown([&] { MemFile().read(folder / "stm.quop", 100); }).code(), QVN_ERR_FILE_BAD_CRC);
}

TEST(MemFileContainer, ADamagedPayloadFailsItsCrcAndKeepsWhatWasDeciphered)
{
    TempFolder folder;
    const Bytes plain = payload(64);
    MemFile().writeEncrypted(folder / "x.quop", plain.data(), plain.size(), 4);
    Bytes stored = readBytes(folder / "x.quop");
    // Flipping a bit in the last stored byte spoils only the last plain byte under id 4, which is
    // why the first 63 are still compared below.
    stored.back() ^= 0x40;
    writeBytes(folder / "x.quop", stored);

    MemFile file;
    const CommonLib::QuorErr e = thrown([&] { file.read(folder / "x.quop", 1000); });
    EXPECT_EQ(e.code(), QVN_ERR_FILE_BAD_CRC);
    EXPECT_EQ(e.getMessage(), "Bad file CRC!");
    EXPECT_EQ(e.where(), "MemFile::read");
    // The content and both CRCs remain after the throw, so a nonzero size does not mean that the
    // read succeeded.
    EXPECT_EQ(file.size(), plain.size());
    EXPECT_NE(file.storedCrc(), file.computedCrc());
    EXPECT_TRUE(std::equal(plain.begin(), plain.end() - 1, file.data()));

    // The object stays usable: a good file reads after the failure.
    MemFile().writeEncrypted(folder / "y.quop", plain.data(), plain.size(), 4);
    file.read(folder / "y.quop", 1000);
    EXPECT_EQ(file.storedCrc(), file.computedCrc());
}

TEST(MemFileContainer, RefusesContainersItCannotRead)
{
    TempFolder folder;
    const struct {
        const char* name;
        Bytes bytes;
        int code;
    } cases[] = {
        { "one.quop", { 0 }, QVN_ERR_FILE_CONTAINER_SHORT },
        { "four.hxe", { 0, 1, 2, 3 }, QVN_ERR_FILE_CONTAINER_SHORT },
        // Ids without a container cipher are refused, never taken for plaintext.
        { "id1.quop", { 1, 0x35, 0x24, 0x41, 0xC2, 'x' }, QVN_ERR_FILE_UNKNOWN_ENCRYPT_ID },
        { "id2.quop", { 2, 0, 0, 0, 0, 'x' }, QVN_ERR_FILE_UNKNOWN_ENCRYPT_ID },
        { "id7.quop", { 7, 0, 0, 0, 0, 'x' }, QVN_ERR_FILE_UNKNOWN_ENCRYPT_ID },
        { "id9.quop", { 9, 0, 0, 0, 0, 'x' }, QVN_ERR_FILE_UNKNOWN_ENCRYPT_ID },
        { "empty.quop", {}, QVN_ERR_FILE_SIZE_ZERO },
    };
    // For ids 1 and 2 createEncrypt would return the pass-through cipher, and for 7 a real one, so
    // MemFile has to check the id itself. A file of no bytes has its own code, apart from one
    // shorter than the five-byte header. A refused file leaves the size at 0.
    for (const auto& c : cases) {
        writeBytes(folder / c.name, c.bytes);
        MemFile file;
        EXPECT_EQ(thrown([&] { file.read(folder / c.name, 100); }).code(), c.code) << c.name;
        EXPECT_EQ(file.size(), 0u) << c.name;
    }
    // Five bytes are a whole container with an empty payload (the CRC-32 of no bytes is 0).
    writeBytes(folder / "five.quop", { 0, 0, 0, 0, 0 });
    MemFile five;
    five.read(folder / "five.quop", 100);
    EXPECT_EQ(five.size(), 0u);
    // With no content even the empty pattern is not found, whereas in a file with content it
    // matches at offset 0.
    EXPECT_EQ(five.find("", 0), nullptr);
}

TEST(MemFileContainer, SizeLimitAndCaseDecideBeforeAnyDeciphering)
{
    TempFolder folder;
    writeBytes(folder / "ten.QUOP", payload(10));
    MemFile file;
    // The limit is exclusive: ten bytes fail with a limit of 10 and pass with 11.
    EXPECT_EQ(thrown([&] { file.read(folder / "ten.QUOP", 10); }).code(), QVN_ERR_FILE_TOO_BIG);
    file.read(folder / "ten.QUOP", 11); // capital letters: a plain file
    // The payload starts with byte 5, a valid container id, so ignoring the case of the extension
    // would send this file through decipherment.
    EXPECT_EQ(Bytes(file.data(), file.data() + file.size()), payload(10));
    EXPECT_EQ(file.path(), folder / "ten.QUOP");
    EXPECT_EQ(file.extension(), ".QUOP");
}

TEST(MemFileContainer, AFailedOrRefusedWriteLeavesTheFileThatWasThere)
{
    TempFolder folder;
    const Bytes good = payload(300);
    const std::string path = folder / "keep.quop";
    MemFile().writeEncrypted(path, good.data(), good.size(), 6);
    const Bytes before = readBytes(path);

    const Bytes other = payload(20);
    // Each row breaks one condition and keeps the others valid. Size 0 is refused although the
    // data pointer is good, and the last row passes the checks on size, id and kind and fails only
    // on opening.
    const struct {
        const char* what;
        std::string path;
        std::uint64_t size;
        std::uint8_t id;
        int code;
    } cases[] = {
        { "no data", path, 0, 3, QVN_ERR_FILE_NOT_CONTAINER },
        { "unknown id", path, other.size(), 7, QVN_ERR_FILE_UNKNOWN_ENCRYPT_ID },
        { "plain kind", folder / "keep.bin", other.size(), 3, QVN_ERR_FILE_NOT_CONTAINER },
        { "missing folder", folder / "none/keep.quop", other.size(), 3, QVN_ERR_FILE_CANNOT_OPEN },
    };
    for (const auto& c : cases) {
        const CommonLib::QuorErr e = thrown([&] { MemFile().writeEncrypted(c.path, other.data(), c.size, c.id); });
        EXPECT_EQ(e.code(), c.code) << c.what;
        EXPECT_EQ(e.where(), "MemFile::writeEncrypted") << c.what;
    }
    // None of the refusals may have truncated or replaced the container written first.
    EXPECT_EQ(readBytes(path), before);
    EXPECT_FALSE(std::filesystem::exists(folder / "keep.bin"));

    // A folder that takes no new files: the write fails and the old container stays.
    ASSERT_EQ(::chmod(folder.path().c_str(), 0500), 0);
    if (::access(folder.path().c_str(), W_OK) != 0) { // root writes anyway
        // Overwriting keep.quop directly would still work here, because a folder without write
        // permission blocks only creating, renaming and removing entries. The failure therefore
        // shows that the writer needs a new file in the folder. Write permission is restored
        // afterwards for the next write and for TempFolder's removal.
        EXPECT_EQ(thrown([&] { MemFile().writeEncrypted(path, other.data(), other.size(), 3); }).code(),
            QVN_ERR_FILE_CANNOT_OPEN);
        EXPECT_EQ(readBytes(path), before);
    }
    ::chmod(folder.path().c_str(), 0700);

    // A good write replaces the file and leaves nothing else in the folder.
    MemFile().writeEncrypted(path, other.data(), other.size(), 3);
    MemFile back;
    back.read(path, 1000);
    EXPECT_EQ(Bytes(back.data(), back.data() + back.size()), other);
    // A default-constructed directory_iterator is the end, so the distance is the number of
    // entries; a leftover temporary file would make it 2.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 1);
}

TEST(MemFileFind, FindsTheFirstWholeMatchInsideTheContent)
{
    TempFolder folder;
    writeBytes(folder / "t.txt", { 'a', 'b', 'c', 'a', 'b', 'c' });
    MemFile file;
    file.read(folder / "t.txt", 100);
    // The content is "abcabc". "abc" also occurs at 3, but the first match counts. "c\0" would
    // match the last c and the terminator behind the content, so the search has to stop at size().
    // A pattern longer than the content is simply not found.
    const struct {
        const char* pattern;
        std::size_t length;
        long at; // -1: not found
    } cases[] = {
        { "ca", 2, 2 },
        { "abc", 3, 0 },
        { "bca", 3, 1 },
        { "cx", 2, -1 },
        { "c\0", 2, -1 },
        { "", 0, 0 },
        { "abcabcabc", 9, -1 },
    };
    for (const auto& c : cases) {
        // The length is passed separately, so a pattern may contain zero bytes.
        const std::uint8_t* found = file.find(c.pattern, c.length);
        EXPECT_EQ(found ? found - file.data() : -1, c.at) << c.pattern;
    }
    // An object that has read nothing behaves like an empty file: both searches return null.
    EXPECT_EQ(MemFile().find("a", 1), nullptr);
    EXPECT_EQ(MemFile().find("", 0), nullptr);
}
