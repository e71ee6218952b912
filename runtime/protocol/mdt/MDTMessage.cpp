/*
 * Converts the bytes of a finished transfer into raw 16-bit samples and scaled values. The
 * constructor does the decoding and copies what it needs, so the message does not depend on the
 * transfer afterwards. When the details are unusable it stops early and the value lists stay
 * empty.
 */
#include "runtime/protocol/mdt/MDTMessage.h"

#include "runtime/protocol/mdt/MDT_Container.h"

#include <cmath>
#include <cstring>

namespace QCCompLib {

namespace {

MDTSampleFormat defaultFormat()
{
    MDTSampleFormat format {};
    format.reserved12 = 1;
    format.maximum = 1000000;
    format.decimalExponent = 1;
    format.reserved30 = 8;
    format.bitDepth = 8;
    return format;
}

// Channels 12 to 19 report currents through a shunt.
constexpr double kCurrentChannelDivisor = 125.5531;

} // namespace

MDTMessage::MDTMessage(const MDT_Deserialiser& transfer, std::uint8_t channelId)
    : m_format(defaultFormat())
    , m_channelId(channelId)
{
    const auto& details = transfer.details;
    if (details.size() < 4 + sizeof(MDTSampleFormat))
        return;
    std::uint32_t formatCode = 0;
    std::memcpy(&formatCode, details.data(), 4);
    if (formatCode != kMdtSampleFormatCode)
        return;
    // The format is taken over before the limits are checked, so getFormat reports the announced
    // one even when no values follow.
    std::memcpy(&m_format, details.data() + 4, sizeof m_format);
    // 2^31 and above do not fit the signed 32-bit divisor the device's scale is defined with.
    if (m_format.bitDepth >= 31 || m_format.sampleCount > kMdtMaxSampleCount)
        return;

    const double f = std::pow(10.0, m_format.decimalExponent);
    const std::int32_t d = std::int32_t { 1 } << m_format.bitDepth;
    // With minimum 0, maximum 1000, exponent -1 and 10 bits, f is 0.1 and d is 1024, so one step
    // is 0.09765625 and raw 512 gives 50.
    double scale = (static_cast<double>(m_format.maximum) - m_format.minimum) * f / d;
    const double offset = m_format.minimum * f;
    if (channelId >= 12 && channelId <= 19)
        scale /= kCurrentChannelDivisor;

    m_values.reserve(m_format.sampleCount);
    m_rawSamples.reserve(m_format.sampleCount);
    const std::uint64_t length = transfer.data.data != nullptr ? transfer.data.length : 0;
    for (std::uint32_t i = 0; i < m_format.sampleCount; ++i) {
        const std::uint64_t at = std::uint64_t { i } * 2;
        std::uint16_t sample = 0;
        // Samples are little-endian, so bytes 34 12 read as 0x1234. One beyond the data stays 0,
        // which keeps the count equal to sampleCount.
        if (at + 2 <= length)
            sample = static_cast<std::uint16_t>(transfer.data.data[at] | transfer.data.data[at + 1] << 8);
        m_rawSamples.push_back(sample);
        m_values.push_back(offset + sample * scale);
    }
}

void MDTMessage::getFormat(MDTSampleFormat* out)
{
    if (out != nullptr)
        *out = m_format;
}

} // namespace QCCompLib
