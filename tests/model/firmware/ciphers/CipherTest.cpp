/*
 * Checks the firmware ciphers through their common base class: which object an id yields, how ids
 * 3 to 6 keep a running key stream, and how Encrypt07 frames text as a count, an initialization
 * vector and padded AES-256-CBC blocks. The ciphers change a Buffer in place and the tests compare
 * what is left in it. A scrambler remembers its position between calls, so a comparison from the
 * start of the stream needs a new object or reset(). Encrypt07 gets a fixed random source where
 * its output must be predictable or its vector must fail.
 */
#include "model/firmware/ciphers/CreateEncrypt.h"
#include "model/firmware/ciphers/Encrypt07.h"

#include "common/crypto/IRandom.h"
#include "common/errors/QVNErrorCode.h"
#include "common/support/ByteZoz.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

namespace cipher_test_cases {

using QuorKitLib::BaseEncrypt;
using QuorKitLib::createEncrypt;
using QuorKitLib::Encrypt07;

namespace {

using Bytes = std::vector<std::uint8_t>;

// A buffer over a vector with room to spare, as the file container and the link hand over.
struct Buffer {
    Bytes storage;
    ByteZoz zoz {};
    explicit Buffer(const Bytes& bytes, std::size_t room = 0)
        : storage(bytes)
    {
        // Storage holds the larger of content and room plus one byte that zoz is not told about:
        // 17 bytes with room 64 give 65 stored, 64 announced. It needs its final size before its
        // address is handed over, since a later reallocation would leave zoz pointing at freed
        // memory.
        storage.resize(std::max(bytes.size(), room) + 1);
        byteZozInitExternal(&zoz, storage.data(), storage.size() - 1);
        zoz.length = bytes.size();
    }
    Bytes bytes() const { return Bytes(zoz.data, zoz.data + zoz.length); }
};

std::unique_ptr<BaseEncrypt> make(std::uint8_t id, bool applyToAll = true)
{
    return std::unique_ptr<BaseEncrypt>(createEncrypt(id, applyToAll));
}

Bytes counting(std::size_t n, std::uint8_t first = 0)
{
    Bytes bytes(n);
    // Values wrap after 255: counting(1500, 7) reaches 255 at index 248 and goes on with 0.
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

Bytes hex(const char* text)
{
    Bytes out;
    for (const char* p = text; p[0] && p[1]; p += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(p, 2), nullptr, 16)));
    return out;
}

// Works on a copy of the input, but the cipher is passed by reference and keeps the stream
// position this call leaves behind. The copy has no spare room, so it suits ciphers that keep the
// length. A failure code is reported with EXPECT because gtest's ASSERT macros need a function
// returning void.
Bytes run(BaseEncrypt& cipher, const Bytes& in, bool encrypt)
{
    Buffer b(in);
    EXPECT_EQ(encrypt ? cipher.encrypt(b.zoz) : cipher.decrypt(b.zoz), 0);
    return b.bytes();
}

struct FixedRandom : DeviceLib::IRandom {
    Bytes iv;
    int result = 0;
    int randomText(char*, int) override { return 0; }
    std::uint32_t randomWord() override { return 0; }
    int randomBytes(std::uint8_t* buffer, std::size_t n) override
    {
        // The bytes are copied even when result reports an error, so the cipher has to heed the
        // code and not the buffer.
        std::memcpy(buffer, iv.data(), std::min(n, iv.size()));
        return result;
    }
};

} // namespace

TEST(CreateEncrypt, ChoosesTheCipherByIdAndKeepsApplyToAllOnlyWhereItMatters)
{
    struct Case {
        std::uint8_t id;
        bool applyToAll;
        int expectedId;
        bool expectedApplyToAll;
    };
    // Ids 1, 2, 8 and 200 fall back to the inactive id 0, which keeps the flag it was given, as id
    // 3 does. Ids 4 to 7 report true even when false was asked for.
    const Case cases[] = {
        { 0, false, 0, false },
        { 1, true, 0, true },
        { 2, false, 0, false },
        { 200, true, 0, true },
        { 3, false, 3, false },
        { 3, true, 3, true },
        { 4, false, 4, true },
        { 5, false, 5, true },
        { 6, false, 6, true },
        { 7, false, 7, true },
        { 8, false, 0, false },
    };
    for (const Case& c : cases) {
        auto cipher = make(c.id, c.applyToAll);
        ASSERT_NE(cipher, nullptr);
        EXPECT_EQ(cipher->id(), c.expectedId) << int(c.id);
        EXPECT_EQ(cipher->isActive(), c.expectedId != 0) << int(c.id);
        EXPECT_EQ(cipher->applyToAll(), c.expectedApplyToAll) << int(c.id);
    }
    auto passThrough = make(200);
    EXPECT_EQ(run(*passThrough, counting(40), true), counting(40));
}

TEST(Scramblers, KeyStreamRoundTripsAcrossSplitsAndAdvance)
{
    // Long enough to wrap every table and index of every scrambler.
    const Bytes plain = counting(1500, 7);
    for (std::uint8_t id : { 3, 4, 5, 6 }) {
        SCOPED_TRACE(int(id));
        auto writer = make(id);
        const Bytes cipherText = run(*writer, plain, true);
        EXPECT_EQ(cipherText.size(), plain.size());
        EXPECT_NE(cipherText, plain);

        // The writer's stream now stands 1500 bytes in, so deciphering needs an object that begins
        // at the start.
        auto reader = make(id);
        EXPECT_EQ(run(*reader, cipherText, false), plain);

        // The same bytes in uneven pieces through one object give the same cipher text (id 3
        // keeps every message's first two bytes plain, so its pieces differ by design).
        if (id != 3) {
            auto pieces = make(id);
            Bytes joined;
            // The step adds the old n before computing the next one, giving pieces of 1, 6, 21,
            // 66, 7 bytes and so on; min() cuts the last piece at the end of the text.
            for (std::size_t at = 0, n = 1; at < plain.size(); at += n, n = n * 3 % 97 + 3) {
                Bytes part(plain.begin() + at, plain.begin() + std::min(plain.size(), at + n));
                Bytes out = run(*pieces, part, true);
                joined.insert(joined.end(), out.begin(), out.end());
            }
            EXPECT_EQ(joined, cipherText);
        }

        // advance(n) stands for n bytes already processed; reset goes back to the start.
        auto skipped = make(id);
        // These 300 bytes must not count: advance(700) sets the position from the start of the
        // stream, so the object stands at 700 and not at 1000.
        run(*skipped, Bytes(300, 0x5A), true);
        skipped->advance(700);
        auto walked = make(id);
        // Id 3 spends no key stream on a message's two plain head bytes, so 702 bytes move it by
        // 700. The filler differs from the one above because only the number of bytes may matter,
        // not their values.
        run(*walked, Bytes(id == 3 ? 702 : 700, 0xA5), true);
        const Bytes tail(plain.begin() + 700, plain.end());
        EXPECT_EQ(run(*skipped, tail, true), run(*walked, tail, true));
        skipped->reset();
        EXPECT_EQ(run(*skipped, plain, true), cipherText);
    }
}

TEST(Scramblers, Id3LeavesMessageHeadsAndOtherMessagesAlone)
{
    auto selective = make(3, false);
    // Without applyToAll the first byte decides: 0xA1 passes unchanged in both directions, while
    // 0xA8 is enciphered on the way out.
    const Bytes other = { 0xA1, 0x05, 1, 2, 3, 4, 5 };
    EXPECT_EQ(run(*selective, other, true), other);
    EXPECT_EQ(run(*selective, other, false), other);
    // The skipped message did not move the key stream: a command now comes out as from a
    // fresh object.
    const Bytes command = { 0xA8, 0x05, 1, 2, 3, 4, 5 };
    auto fresh = make(3, false);
    const Bytes expected = run(*fresh, command, true);
    EXPECT_EQ(run(*selective, command, true), expected);
    EXPECT_EQ(Bytes(expected.begin(), expected.begin() + 2), Bytes({ 0xA8, 0x05 }));
    EXPECT_NE(expected, command);
    // Replies decipher only under their own id.
    auto replies = make(3, false);
    EXPECT_EQ(run(*replies, Bytes { 0xA8, 2, 9, 9 }, false), (Bytes { 0xA8, 2, 9, 9 }));
    // The direction matters too: decrypt() leaves 0xA8 alone and changes 0xA7.
    EXPECT_NE(run(*replies, Bytes { 0xA7, 2, 9, 9 }, false), (Bytes { 0xA7, 2, 9, 9 }));

    // One- and two-byte buffers stay plain and do not move the stream.
    auto all = make(3, true);
    EXPECT_EQ(run(*all, Bytes { 1 }, true), Bytes { 1 });
    EXPECT_EQ(run(*all, Bytes { 1, 2 }, true), (Bytes { 1, 2 }));
    auto again = make(3, true);
    EXPECT_EQ(run(*all, counting(20), true), run(*again, counting(20), true));
}

TEST(Encrypt07, MatchesNistCbcVectorInItsFrame)
{
    // NIST SP 800-38A F.2.5, CBC-AES256.Encrypt, first two blocks.
    const Bytes key = hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
    QuorKitLib::AesKey256 nistKey;
    std::copy(key.begin(), key.end(), nistKey.begin());
    auto random = std::make_shared<FixedRandom>();
    random->iv = hex("000102030405060708090a0b0c0d0e0f");
    Encrypt07 cipher(nistKey, random);

    const Bytes plain = hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    Buffer b(plain, 64);
    ASSERT_EQ(cipher.encrypt(b.zoz), 0);
    // The count 32 comes first, least significant byte first, then the 16-byte vector and the two
    // cipher blocks. Text that fills its last block gets no extra padding block, so the frame is
    // 52 bytes.
    Bytes expected = { 32, 0, 0, 0 };
    Bytes tail = hex("000102030405060708090a0b0c0d0e0f"
                     "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d");
    expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(b.bytes(), expected);
    ASSERT_EQ(cipher.decrypt(b.zoz), 0);
    EXPECT_EQ(b.bytes(), plain);
}

TEST(Encrypt07, FramesAnyLengthAndRoundTrips)
{
    struct Case {
        std::size_t plain;
        std::size_t cipher;
    };
    // The frame is 20 bytes plus the text rounded up to whole 16-byte blocks: 17 becomes 32 and
    // gives 52, 1000 becomes 1008 and gives 1028. Each buffer has exactly that room, so encrypt()
    // may not ask for more.
    for (Case c : { Case { 0, 20 }, Case { 1, 36 }, Case { 16, 36 }, Case { 17, 52 }, Case { 1000, 1028 } }) {
        Encrypt07 cipher;
        const Bytes plain = counting(c.plain, 3);
        Buffer b(plain, c.cipher);
        ASSERT_EQ(cipher.encrypt(b.zoz), 0) << c.plain;
        EXPECT_EQ(b.zoz.length, c.cipher);
        Buffer second(plain, c.cipher);
        ASSERT_EQ(cipher.encrypt(second.zoz), 0);
        EXPECT_NE(b.bytes(), second.bytes()) << "a fresh vector every time";
        ASSERT_EQ(cipher.decrypt(b.zoz), 0);
        EXPECT_EQ(b.bytes(), plain);
    }
}

TEST(Encrypt07, RefusesWhatItCannotDoAndLeavesTheBufferAlone)
{
    Encrypt07 cipher;
    // 17 bytes fill one block and one byte of the next, leaving 15 pad bytes for the damage cases
    // below.
    Buffer good(counting(17), 64);
    ASSERT_EQ(cipher.encrypt(good.zoz), 0);
    const Bytes sealed = good.bytes();

    struct Case {
        const char* what;
        Bytes text;
        int code;
    };
    Bytes truncated(sealed.begin(), sealed.end() - 1);
    Bytes overclaimed = sealed;
    overclaimed[0] = 33; // announces a third block that is not there
    Bytes tampered = sealed;
    // In CBC a changed cipher block deciphers to garbage as a whole, so one flipped bit is enough
    // to spoil the padding.
    tampered[sealed.size() - 1] ^= 0x40; // last block's pad bytes come back wrong
    // The header alone takes 20 bytes, hence the case of 19. The huge count must be compared
    // without overflow: rounding 0xFFFFFFFF up to a block in 32 bits would wrap to 0 and pass for
    // an empty text.
    const Case cases[] = {
        { "empty", {}, QVN_ERR_CIPHER_TEXT_SHORT },
        { "shorter than the header", Bytes(19, 0), QVN_ERR_CIPHER_TEXT_SHORT },
        { "truncated cipher text", truncated, QVN_ERR_CIPHER_TEXT_SHORT },
        { "count beyond the text", overclaimed, QVN_ERR_CIPHER_TEXT_SHORT },
        { "huge count", Bytes { 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 },
            QVN_ERR_CIPHER_TEXT_SHORT },
        { "damaged padding", tampered, QVN_ERR_CIPHER_PADDING },
    };
    for (const Case& c : cases) {
        Buffer b(c.text);
        EXPECT_EQ(cipher.decrypt(b.zoz), c.code) << c.what;
        EXPECT_EQ(b.bytes(), c.text) << c.what;
    }

    QuorKitLib::AesKey256 otherKey {};
    Encrypt07 stranger(otherKey);
    Buffer wrongKey(sealed);
    // A key that does not fit shows up through the padding, so it gives the same code as damaged
    // text.
    EXPECT_EQ(stranger.decrypt(wrongKey.zoz), QVN_ERR_CIPHER_PADDING);

    // 17 bytes need a frame of 52, so room for 40 is refused before the text is touched.
    Buffer cramped(counting(17), 40);
    EXPECT_EQ(cipher.encrypt(cramped.zoz), QVN_ERR_BUFFER_DID_NOT_FIT);
    EXPECT_EQ(cramped.bytes(), counting(17));

    auto broken = std::make_shared<FixedRandom>();
    broken->iv = Bytes(16, 0);
    // The vector is filled in and the room suffices, so the returned code alone makes encrypt()
    // fail, and it must do so before changing the text.
    broken->result = QVN_ERR_RANDOM_UNAVAILABLE;
    Encrypt07 noRandom(QuorKitLib::defaultFirmwareKey, broken);
    Buffer b(counting(5), 64);
    EXPECT_EQ(noRandom.encrypt(b.zoz), QVN_ERR_RANDOM_UNAVAILABLE);
    EXPECT_EQ(b.bytes(), counting(5));
}

} // namespace cipher_test_cases
