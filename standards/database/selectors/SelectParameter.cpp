/*
 * Turns a channel number into a fixed list of measurable parameters and keeps the user's choice
 * among them. channelList picks the code and bit pairs, entryText gives each pair its text, and
 * the constructor stores the results in entries_. After that the choice exists only as the current
 * text: the getters search entries_ for it, and the select methods go the other way, from code to
 * text. A changed text passes through setText to the base class, which revalidates on request and
 * refreshes the attached reflectors.
 */
#include "standards/database/selectors/SelectParameter.h"

#include "standards/tables/LibN2KBinding.h"

#include <initializer_list>

namespace QuorKitLib {

namespace {

const char* const kEngineStatus1[16] = { "Check Engine", "Over Temperature", "Low Oil Pressure", "Low Oil Level",
    "Low Fuel Pressure", "Low System Voltage", "Low Coolant Level", "Water Flow", "Water in Fuel", "Charge Indicator",
    "Preheat Indicator", "High Boost Pressure", "Rev Limit Exceeded", "EGR System", "Throttle Position Sensor",
    "Engine Emergency Stop Mode" };
const char* const kEngineStatus2[16] = { "Warning Level 1", "Warning Level 2", "Power Reduction", "Maintenance Needed",
    "Engine Comm Error", "Sub or Secondary Throttle", "Neutral Start Protect", "Engine Shutting Down",
    "Engine Reserved Bit 8", "Engine Reserved Bit 9", "Engine Reserved Bit 10", "Engine Reserved Bit 11",
    "Engine Reserved Bit 12", "Engine Reserved Bit 13", "Engine Reserved Bit 14", "Engine Reserved Bit 15" };
const char* const kTransmissionStatus[16] = { "Check Transmission", "Transmission Over Temperature",
    "Transmission Low Oil Pressure", "Transmission Low Oil Level", "Transmission Sail Drive",
    "Transmission Reserved Bit 5", "Transmission Reserved Bit 6", "Transmission Reserved Bit 7",
    "Transmission Reserved Bit 8", "Transmission Reserved Bit 9", "Transmission Reserved Bit 10",
    "Transmission Reserved Bit 11", "Transmission Reserved Bit 12", "Transmission Reserved Bit 13",
    "Transmission Reserved Bit 14", "Transmission Reserved Bit 15" };

// The codes whose entries stand for single bits; each one selects its own text table in entryText.
constexpr int kEngineDiscrete1 = 27;
constexpr int kEngineDiscrete2 = 28;
constexpr int kTransmissionDiscrete = 96;

// A bit below 16 indexes the tables, so code 27 with bit 0 gives "Check Engine". The value 255
// fails that test, and the text then comes from the library's description of the code, as it does
// for a code without a table.
std::string entryText(int code, std::uint8_t bit)
{
    if (code == 0)
        return "Channel Off";
    if (bit < 16) {
        if (code == kEngineDiscrete1)
            return kEngineStatus1[bit];
        if (code == kEngineDiscrete2)
            return kEngineStatus2[bit];
        if (code == kTransmissionDiscrete)
            return kTransmissionStatus[bit];
    }
    const char* description = LibN2K_dataTypeDescription(code);
    // Building a std::string from a null pointer is undefined, hence the empty text instead.
    return description != nullptr ? description : "";
}

struct ChannelList {
    std::vector<std::pair<int, std::uint8_t>> entries;
    int initial;
};

// The initial value is a code, not an index, and has to occur in the list, or the constructor
// selects nothing. Channel 7, for example, gets 1 + 16 + 8 + 5 = 30 entries and starts at code 0.
ChannelList channelList(unsigned channel)
{
    ChannelList list { {}, 0 };
    const auto whole = [&list](std::initializer_list<int> codes) {
        for (const int code : codes)
            list.entries.emplace_back(code, 255);
    };
    const auto bits = [&list](int code, int count) {
        for (int bit = 0; bit < count; ++bit)
            list.entries.emplace_back(code, static_cast<std::uint8_t>(bit));
    };
    if (channel == 4 || channel == 5) {
        whole({ 0, 36 });
        list.initial = channel == 4 ? 36 : 0;
    } else if (channel >= 6 && channel <= 9) {
        whole({ 0 });
        bits(kEngineDiscrete1, 16);
        // Bits 8 to 15 here, and 5 to 15 of the transmission status, have only reserved names and
        // are not offered.
        bits(kEngineDiscrete2, 8);
        bits(kTransmissionDiscrete, 5);
    } else if (channel == 10 || channel == 11) {
        whole({ 0, 24, 6 });
    } else if (channel >= 14 && channel <= 19) {
        whole({ 0, 37, 31, 32, 26, 25, 29, 38, 45, 98, 99 });
        list.initial = channel == 14 ? 37 : channel == 15 ? 31 : 0;
    } else {
        whole({ 0, 6, 24 });
        list.initial = 6;
    }
    return list;
}

} // namespace

// name_ is declared before label_ and so is initialised first; it reads the label before the move
// empties it. Swapping the two members would break the name.
SelectParameter::SelectParameter(std::string label, unsigned channel, IUiClient* parent)
    : UiClientConcreteBase(parent)
    , name_(label + "_" + std::to_string(channel))
    , label_(std::move(label))
    , channel_(channel)
{
    const ChannelList list = channelList(channel);
    for (const auto& [code, bit] : list.entries)
        entries_.push_back({ code, bit, entryText(code, bit) });
    for (const Entry& entry : entries_)
        if (entry.code == list.initial) {
            setText(entry.text, true);
            break;
        }
    setVisible(true);
}

void SelectParameter::setText(const std::string& text, bool revalidate)
{
    // An empty text goes on to the base class, which ignores it.
    if (!text.empty() && text == getText())
        return;
    UiClientConcreteBase::setText(text, revalidate);
}

std::string SelectParameter::itemText(std::uint64_t index) const
{
    return index < entries_.size() ? entries_[index].text : std::string();
}

const SelectParameter::Entry* SelectParameter::selectedEntry() const
{
    // Only texts are compared, so of two entries with equal texts the first is always the one
    // found.
    for (const Entry& entry : entries_)
        if (entry.text == getText())
            return &entry;
    return nullptr;
}

int SelectParameter::getSelectedCode() const
{
    const Entry* entry = selectedEntry();
    return entry != nullptr ? entry->code : 0;
}

std::uint8_t SelectParameter::getSelectedFlag() const
{
    const Entry* entry = selectedEntry();
    return entry != nullptr ? entry->bit : 0;
}

// Without a matching entry the pair is 0 and 0, while "Channel Off" is 0 and 255, so an emptied
// selector does not equal one that is switched off.
bool SelectParameter::equals(const SelectParameter& other) const
{
    return getSelectedCode() == other.getSelectedCode() && getSelectedFlag() == other.getSelectedFlag();
}

// For a bitwise code the first entry is bit 0: code 27 on channel 6 shows "Check Engine".
void SelectParameter::selectCode(int code)
{
    for (const Entry& entry : entries_)
        if (entry.code == code) {
            setText(entry.text, false);
            return;
        }
    // setText ignores an empty text, so emptying needs clearText, which refreshes the reflectors
    // but does not revalidate.
    clearText();
}

void SelectParameter::selectCodeAndFlag(int code, std::uint8_t bit)
{
    // A whole value matches only with bit 255.
    for (const Entry& entry : entries_)
        if (entry.code == code && entry.bit == bit) {
            setText(entry.text, true);
            return;
        }
}

} // namespace QuorKitLib
