// AES-CBC against the published NIST vectors and against the openssl command, the refused keys
// and lengths, and the key bytes that must not stay behind in memory.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "common/crypto/AES_mbedtls_pimpl.h"
#include "common/errors/QVNErrorCode.h"

namespace aes_test_cases {

using DeviceLib::AES_mbedtls_pimpl;
using DeviceLib::createAES;
using DeviceLib::IAES;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Reads two digits at a time, so "0a1" gives the single byte 0x0a: the loop stops when no full
// pair is left, and an empty text gives no bytes. std::stoul throws on a pair that does not start
// with a hex digit, and since the constants below are built before main, such a typo would end the
// program before a test runs.
Bytes hex(const std::string& text)
{
    Bytes out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return out;
}

std::string hexText(const Bytes& bytes)
{
    std::string out;
    // Room for two digits and the NUL that snprintf adds. The width in %02x keeps a leading zero,
    // so 0x0a becomes "0a" and the text stays two digits per byte, as the openssl command line
    // needs.
    char pair[3];
    for (std::uint8_t b : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", b);
        out += pair;
    }
    return out;
}

// NIST SP 800-38A, F.2.5 and F.2.6: CBC-AES256.
const Bytes kKey = hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const Bytes kIv = hex("000102030405060708090a0b0c0d0e0f");
const Bytes kPlain = hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                         "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
const Bytes kCipher = hex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
                          "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");

} // namespace

TEST(AES, CbcFollowsTheNistVectorsAndCarriesTheChainAcrossCalls)
{
    std::unique_ptr<IAES> aes = createAES();
    ASSERT_EQ(aes->setKey(kKey.data(), 256), QVN_SUCCESS);

    // Two calls of 32 bytes: the vector left by the first continues the chain.
    Bytes iv = kIv;
    Bytes out(64);
    ASSERT_EQ(aes->encryptCbc(iv.data(), 32, kPlain.data(), out.data()), QVN_SUCCESS);
    // CBC chains on the last cipher block written. The first call covers blocks 0 and 1, so the
    // vector must now equal bytes 16 to 31 of the expected cipher text.
    EXPECT_EQ(iv, Bytes(kCipher.begin() + 16, kCipher.begin() + 32));
    ASSERT_EQ(aes->encryptCbc(iv.data(), 32, kPlain.data() + 32, out.data() + 32), QVN_SUCCESS);
    EXPECT_EQ(out, kCipher);

    // Decryption in place.
    Bytes data = kCipher;
    iv = kIv;
    // Input and output are the same buffer, so each cipher block has to be kept before its plain
    // text overwrites it: the next block is XORed with it. The vector must end as cipher bytes 48
    // to 63, although the buffer no longer holds them.
    ASSERT_EQ(aes->decryptCbc(iv.data(), data.size(), data.data(), data.data()), QVN_SUCCESS);
    EXPECT_EQ(data, kPlain);
    EXPECT_EQ(iv, Bytes(kCipher.end() - 16, kCipher.end()));
}

TEST(AES, RefusedKeysAndLengthsWriteNothing)
{
    const Bytes block(32, 0x5A);
    // A marker value, so that a single byte written by a refused call shows in the comparisons
    // below.
    Bytes out(32, 0xEE);
    Bytes iv = kIv;

    AES_mbedtls_pimpl noKey;
    EXPECT_EQ(noKey.encryptCbc(iv.data(), 16, block.data(), out.data()), QVN_ERR_AES_REFUSED);

    AES_mbedtls_pimpl aes;
    ASSERT_EQ(aes.setKey(kKey.data(), 256), QVN_SUCCESS);
    EXPECT_EQ(aes.encryptCbc(iv.data(), 20, block.data(), out.data()), QVN_ERR_AES_LENGTH);
    EXPECT_EQ(aes.decryptCbc(iv.data(), 17, block.data(), out.data()), QVN_ERR_AES_LENGTH);
    // Zero is a multiple of 16, unlike the 20 and 17 above, so it succeeds, yet it must leave both
    // the output and the vector as they were.
    EXPECT_EQ(aes.encryptCbc(iv.data(), 0, block.data(), out.data()), QVN_SUCCESS);
    EXPECT_EQ(out, Bytes(32, 0xEE));
    EXPECT_EQ(iv, kIv);

    // A size the cipher has no form for fails at setKey, and the key held before is dropped
    // rather than used for what the caller meant to go under the new one.
    for (int bits : { 100, 0, 512, -256 })
        EXPECT_EQ(aes.setKey(kKey.data(), bits), QVN_ERR_AES_REFUSED) << bits;
    EXPECT_EQ(aes.setKey(nullptr, 256), QVN_ERR_AES_REFUSED);
    // The length is valid here, so the refusal can only come from the missing key: the 256-bit key
    // accepted earlier must be gone after the refused calls.
    EXPECT_EQ(aes.encryptCbc(iv.data(), 16, block.data(), out.data()), QVN_ERR_AES_REFUSED);
    EXPECT_EQ(out, Bytes(32, 0xEE));
}

TEST(AES, RandomCasesAgreeWithTheOpensslCommand)
{
    if (std::system("command -v openssl >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "openssl is not installed";
    // The process id keeps test runs that go on at the same time out of each other's files.
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("quor_aes_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // The fixed seed repeats the same keys, vectors and lengths in every run, so a failing case
    // can be reproduced. Adding or reordering draws changes all cases after that point.
    std::mt19937 draw(20261213);
    auto randomBytes = [&draw](std::size_t n) {
        Bytes out(n);
        std::generate(out.begin(), out.end(), [&draw] { return static_cast<std::uint8_t>(draw()); });
        return out;
    };
    for (int bits : { 128, 192, 256, 256, 256 }) {
        const Bytes key = randomBytes(static_cast<std::size_t>(bits) / 8);
        const Bytes iv = randomBytes(16);
        // Gives 1 to 20 whole blocks, 16 to 320 bytes. Whole blocks are required on both sides:
        // openssl runs with -nopad, and encryptCbc refuses other lengths.
        const Bytes plain = randomBytes(16 * (1 + draw() % 20));
        const auto in = folder / "plain.bin";
        const auto outPath = folder / "cipher.bin";
        // The stream is a temporary, destroyed at the end of this statement. That flushes and
        // closes the file before openssl opens it.
        std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(plain.data()), plain.size());
        const std::string command = "openssl enc -aes-" + std::to_string(bits) + "-cbc -nopad -K " + hexText(key)
            + " -iv " + hexText(iv) + " -in " + in.string() + " -out " + outPath.string();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream result(outPath, std::ios::binary);
        const Bytes expected { std::istreambuf_iterator<char>(result), std::istreambuf_iterator<char>() };

        AES_mbedtls_pimpl aes;
        ASSERT_EQ(aes.setKey(key.data(), bits), QVN_SUCCESS);
        // The calls advance the vector they are given, so each direction starts from a fresh copy
        // of iv.
        Bytes vector = iv;
        Bytes cipher(plain.size());
        ASSERT_EQ(aes.encryptCbc(vector.data(), plain.size(), plain.data(), cipher.data()), QVN_SUCCESS);
        EXPECT_EQ(cipher, expected) << bits << " bits, " << plain.size() << " bytes";
        vector = iv;
        ASSERT_EQ(aes.decryptCbc(vector.data(), cipher.size(), cipher.data(), cipher.data()), QVN_SUCCESS);
        EXPECT_EQ(cipher, plain);
    }
    std::filesystem::remove_all(folder);
}

TEST(AES, KeyBytesDoNotOutliveTheirKey)
{
    // std::search returns the end of the range when the pattern is absent, so any other result
    // means the bytes are there.
    auto holds = [](const std::uint8_t* memory, std::size_t size, const std::uint8_t* pattern, std::size_t n) {
        return std::search(memory, memory + size, pattern, pattern + n) != memory + size;
    };
    // The object is built inside a local byte array, so its memory can still be searched once the
    // destructor has run.
    alignas(AES_mbedtls_pimpl) std::uint8_t storage[sizeof(AES_mbedtls_pimpl)];
    auto* aes = new (storage) AES_mbedtls_pimpl;
    Bytes iv = kIv;
    Bytes out(16);
    ASSERT_EQ(aes->setKey(kKey.data(), 256), QVN_SUCCESS);
    // Shows that the search can find the key inside the object at all. Without this, the checks
    // below would also pass for a class that kept its key behind a pointer.
    ASSERT_TRUE(holds(storage, sizeof storage, kKey.data(), 32));
    ASSERT_EQ(aes->encryptCbc(iv.data(), 16, kPlain.data(), out.data()), QVN_SUCCESS);

    // A shorter key replaces the longer one: its last 16 bytes are gone as well.
    const Bytes shortKey(16, 0x11);
    ASSERT_EQ(aes->setKey(shortKey.data(), 128), QVN_SUCCESS);
    // Looks for the second half only, since a 16-byte key could cover the first half merely by
    // being copied over it.
    EXPECT_FALSE(holds(storage, sizeof storage, kKey.data() + 16, 16));

    // Called by hand because the storage is a local array that delete must not be given.
    aes->~AES_mbedtls_pimpl();
    EXPECT_FALSE(holds(storage, sizeof storage, shortKey.data(), 16));
}

} // namespace aes_test_cases
