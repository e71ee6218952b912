#pragma once
#include <cstddef>
#include <cstdint>

namespace QCCompLib {

// How the samples of a transfer read; copied byte for byte from the transfer details, so the
// layout is fixed (40 bytes, little-endian).
#pragma pack(push, 1)
struct MDTSampleFormat {
    std::uint8_t reserved0[8];
    std::uint32_t sampleCount;
    std::uint32_t reserved12;
    std::int32_t minimum;
    std::int32_t maximum;
    std::uint8_t reserved24[5];
    std::int8_t decimalExponent;
    std::uint8_t reserved30;
    std::uint8_t bitDepth;
    std::uint8_t reserved32[8];
};
#pragma pack(pop)
static_assert(sizeof(MDTSampleFormat) == 40);

// A finished transfer as the program sees it.
class IMDT_Data {
public:
    virtual ~IMDT_Data() = default;
    // index must be below getValueCount().
    virtual double getValue(int index) = 0;
    virtual std::uint16_t getRawSample(int index) = 0;
    virtual std::size_t getValueCount() = 0;
    virtual void getFormat(MDTSampleFormat* out) = 0;
    virtual std::uint8_t getChannel() = 0;
};

// Registered with a link's message front end; never deleted by the library.
class IMDTObserver {
public:
    // The observer owns data from here on.
    virtual void onTransferData(IMDT_Data* data) = 0;
    virtual void onTransferRequested() = 0;
    // A transfer message that could not be decoded, a transfer that was refused, or one that
    // ended without all its bytes.
    virtual void onTransferError(int code) = 0;

protected:
    ~IMDTObserver() = default;
};

} // namespace QCCompLib
