#pragma once
#include "runtime/protocol/mdt/IMDTObserver.h"

#include <vector>

namespace QCCompLib {

class MDT_Deserialiser;

// A finished transfer decoded into sample values. Only format 0x1000 details (a sample format
// followed by 16-bit samples) give values; any other transfer has none.
class MDTMessage : public IMDT_Data {
public:
    MDTMessage(const MDT_Deserialiser& transfer, std::uint8_t channelId);

    double getValue(int index) override { return m_values.at(static_cast<std::size_t>(index)); }
    std::uint16_t getRawSample(int index) override { return m_rawSamples.at(static_cast<std::size_t>(index)); }
    std::size_t getValueCount() override { return m_values.size(); }
    void getFormat(MDTSampleFormat* out) override;
    std::uint8_t getChannel() override { return m_channelId; }

private:
    std::vector<double> m_values;
    std::vector<std::uint16_t> m_rawSamples;
    MDTSampleFormat m_format {};
    std::uint8_t m_channelId = 0;
};

} // namespace QCCompLib
