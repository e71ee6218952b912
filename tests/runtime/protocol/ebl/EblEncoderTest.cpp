#include "runtime/protocol/ebl/EblEncoder.h"

#include "../framing/FramingTestSupport.h"
#include "common/ticks/TickCounter.h"
#include "runtime/protocol/SystemTicks.h"

#include <gtest/gtest.h>

using namespace framing_test;
using QCCompLib::EblEncoder;
using QCCompLib::IEblOutput;
using QCCompLib::setSystemTicks;

namespace {

const Bytes kVersion = hex("1B 01 01 EA 03 00 00 1B 0A");

Bytes timeElement(std::uint32_t ms)
{
    Bytes e = hex("1B 01 03");
    const std::uint64_t value = std::uint64_t { ms } * 10000;
    for (int i = 0; i < 8; ++i)
        e.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return e + hex("1B 0A");
}

// One buffer in memory that can be told to refuse every byte, as a log's buffers do while
// the disk lags behind.
struct MemoryOutput : IEblOutput {
    MemoryOutput() { buffer.bytes.resize(4096); }

    bool reserve(std::size_t count) override { return !full && buffer.length + count <= buffer.bytes.size(); }
    Buffer& current() override { return buffer; }
    void lose(std::uint64_t count) override { lost += count; }

    Bytes bytes() const { return Bytes(buffer.bytes.begin(), buffer.bytes.begin() + buffer.length); }

    Buffer buffer;
    bool full = false;
    std::uint64_t lost = 0;
};

class EblEncoderTest : public ::testing::Test {
protected:
    void SetUp() override { setSystemTicks(1000); }
    const TickSimulation time;
};

} // namespace

TEST_F(EblEncoderTest, BytesWithNoRoomAreLostAndTheGapGetsATimeElement)
{
    MemoryOutput out;
    EblEncoder encoder;
    encoder.start(out);
    encoder.putData(out, text("AB").data(), 2);

    out.full = true;
    setSystemTicks(1001);
    encoder.putData(out, text("CDE").data(), 3);
    out.full = false;
    // No sentence start and far from 500 bytes: only the gap asks for the time.
    encoder.putData(out, text("F").data(), 1);

    EXPECT_EQ(out.lost, 3u);
    EXPECT_EQ(
        out.bytes(), timeElement(1000) + kVersion + timeElement(1000) + text("AB") + timeElement(1001) + text("F"));
    EXPECT_EQ(encoder.timeElementCount(), 3u);
}

TEST_F(EblEncoderTest, AnElementWithNoRoomIsLostWhole)
{
    MemoryOutput out;
    EblEncoder encoder;
    encoder.start(out);
    const Bytes before = out.bytes();

    out.full = true;
    encoder.putBlock(out, hex("01 02").data(), 2);

    // The time element the block starts with (13 bytes unescaped), block begin and end (9 each)
    // and the two data bytes; nothing half written.
    EXPECT_EQ(out.lost, 13u + 9u + 2u + 9u);
    EXPECT_EQ(out.bytes(), before);
}
