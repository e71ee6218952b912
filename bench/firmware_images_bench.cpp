// Reading programming-file bodies.
//   BM_IntelHexParse     1 MiB of firmware as Intel HEX text (16 data bytes a record, as the
//                        binutils converter writes it) read into a memory image and merged.
//                        Bytes are counted as text. Target: at least 100 MB/s.
//   BM_Encrypt07Decrypt  a 1 MiB AES-256-CBC payload deciphered in place.
//                        Target: at least 100 MB/s.
#include "app/firmware/images/IntelHexParser.h"
#include "app/firmware/images/MemBlocks.h"

#include "common/support/ByteZoz.h"
#include "model/firmware/ciphers/Encrypt07.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t imageSize = 1024 * 1024;

// The fixed seed yields the same bytes on every run, so timings can be compared; both benchmarks
// take their payload from here.
std::vector<std::uint8_t> firmware()
{
    std::vector<std::uint8_t> bytes(imageSize);
    std::mt19937 random(11);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}

// Appends one record: colon, length, address, type, data and checksum. The checksum is the two's
// complement of the byte sum, so all bytes of a record add up to 0 modulo 256. For type 4 with
// data 08 00 the sum is 02+04+08 = 0E, the checksum F2 and the line :020000040800F2.
void appendRecord(std::string& text, std::uint8_t type, std::uint16_t address, const std::uint8_t* data, unsigned n)
{
    // The cast keeps only the low byte, so adding the whole address adds just its low half; the
    // high half needs its own shifted term.
    std::uint8_t sum = static_cast<std::uint8_t>(n + (address >> 8) + address + type);
    char field[16];
    std::snprintf(field, sizeof field, ":%02X%04X%02X", n, address, type);
    text += field;
    for (unsigned i = 0; i < n; ++i) {
        std::snprintf(field, sizeof field, "%02X", data[i]);
        text += field;
        sum = static_cast<std::uint8_t>(sum + data[i]);
    }
    // Negating promotes to int, so without the cast back to a byte a nonzero sum would print as
    // eight digits instead of two.
    std::snprintf(field, sizeof field, "%02X\n", static_cast<std::uint8_t>(-sum));
    text += field;
}

// Builds the text on the first call and keeps it; the benchmark calls this before its loop, so the
// formatting is never timed.
const std::string& hexText()
{
    static const std::string text = [] {
        const std::vector<std::uint8_t> bytes = firmware();
        const std::uint32_t base = 0x08000000;
        std::string out;
        // No 16-bit upper half can equal this value, so the first pass always writes an extended
        // address record.
        std::uint32_t upper = 0xFFFFFFFF;
        for (std::size_t at = 0; at < bytes.size(); at += 16) {
            const std::uint32_t address = base + static_cast<std::uint32_t>(at);
            // A data record holds only 16 address bits, so each new 64 KiB page needs its upper
            // half announced first. The 1 MiB image gets 16 such records, 0x0800 to 0x080F.
            if ((address >> 16) != upper) {
                upper = address >> 16;
                const std::uint8_t ela[2] = { static_cast<std::uint8_t>(upper >> 8), static_cast<std::uint8_t>(upper) };
                appendRecord(out, 4, 0, ela, 2);
            }
            // The image size is a multiple of 16, so the last record is full too and no read
            // passes the end of the bytes.
            appendRecord(out, 0, static_cast<std::uint16_t>(address), bytes.data() + at, 16);
        }
        out += ":00000001FF\n";
        return out;
    }();
    return text;
}

void BM_IntelHexParse(benchmark::State& state)
{
    const std::string& text = hexText();
    for (auto _ : state) {
        QuorKitLib::MemBlocks image;
        QuorKitLib::IntelHexParser parser;
        parser.parse(text.data(), text.size(), image);
        image.mergeBlocks();
        benchmark::DoNotOptimize(image.blockCount());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_IntelHexParse)->Unit(benchmark::kMillisecond);

void BM_Encrypt07Decrypt(benchmark::State& state)
{
    QuorKitLib::Encrypt07 cipher;
    std::vector<std::uint8_t> sealed = firmware();
    // Grow the vector before taking its pointer, since a resize may move the storage. The buffer
    // then spans the ciphertext size while its length covers only the plaintext.
    sealed.resize(QuorKitLib::Encrypt07::cipherLength(imageSize));
    ByteZoz buffer {};
    byteZozInitExternal(&buffer, sealed.data(), sealed.size());
    buffer.length = imageSize;
    if (cipher.encrypt(buffer) != 0) {
        state.SkipWithError("encrypt failed");
        return;
    }
    const std::vector<std::uint8_t> original = sealed;
    std::vector<std::uint8_t> work(original.size());
    for (auto _ : state) {
        state.PauseTiming();
        // Decryption overwrites its input, so each iteration needs the ciphertext and the buffer's
        // length restored. The copy is done with the clock paused.
        work = original;
        byteZozInitExternal(&buffer, work.data(), work.size());
        buffer.length = work.size();
        state.ResumeTiming();
        if (cipher.decrypt(buffer) != 0)
            state.SkipWithError("decrypt failed");
        benchmark::DoNotOptimize(buffer.length);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * imageSize));
}
BENCHMARK(BM_Encrypt07Decrypt)->Unit(benchmark::kMillisecond);

} // namespace
