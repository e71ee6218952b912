/*
 * Implements the choices for an analogue input with the shown text as the main state: setters
 * store a text through setValueText, and getters work back from text() to the matching item, table
 * row or number. Texts within a list should therefore differ, as the first match wins. The
 * instance and reference selectors ask their SelectParameter for its current code whenever they
 * need it, so that object must outlive them. The gauge selector additionally keeps the gauge it
 * found next to the text.
 */
#include "standards/database/DBSelectors.h"

#include "standards/tables/LibN2KBinding.h"
#include "standards/tables/LibN2KTables.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace StandardsLib {

namespace {

    // The position in this array is the flag number of code 27, so the order must stay as it is.
    // The next two arrays serve codes 28 and 96 in the same way.
    const char* const kEngineStatus1[16] = { "Check Engine", "Over Temperature", "Low Oil Pressure", "Low Oil Level",
        "Low Fuel Pressure", "Low System Voltage", "Low Coolant Level", "Water Flow", "Water in Fuel",
        "Charge Indicator", "Preheat Indicator", "High Boost Pressure", "Rev Limit Exceeded", "EGR System",
        "Throttle Position Sensor", "Engine Emergency Stop Mode" };
    const char* const kEngineStatus2[8] = { "Warning Level 1", "Warning Level 2", "Power Reduction",
        "Maintenance Needed", "Engine Comm Error", "Sub or Secondary Throttle", "Neutral Start Protect",
        "Engine Shutting Down" };
    const char* const kTransmissionStatus[5] = { "Check Transmission", "Transmission Over Temperature",
        "Transmission Low Oil Pressure", "Transmission Low Oil Level", "Transmission Sail Drive" };

    // A flag of 255 fails the range checks below, so an entry for a whole value takes the
    // description of its data type.
    std::string entryText(int code, std::uint8_t flag)
    {
        if (code == 0)
            return "Channel Off";
        if (code == 27 && flag < 16)
            return kEngineStatus1[flag];
        if (code == 28 && flag < 8)
            return kEngineStatus2[flag];
        if (code == 96 && flag < 5)
            return kTransmissionStatus[flag];
        const char* description = LibN2K_dataTypeDescription(code);
        return description != nullptr ? description : "";
    }

    // Entries and the initial code of a channel's parameter list.
    std::pair<std::vector<std::pair<int, std::uint8_t>>, int> channelEntries(int channel)
    {
        // The initial code returned with the entries has to be one of them; otherwise the
        // constructor's selectCode finds nothing to show.
        std::vector<std::pair<int, std::uint8_t>> entries;
        const auto whole = [&entries](std::initializer_list<int> codes) {
            for (const int code : codes)
                entries.push_back({ code, 255 });
        };
        if (channel == 4 || channel == 5) {
            whole({ 0, 36 });
            return { entries, channel == 4 ? 36 : 0 };
        }
        if (channel >= 6 && channel <= 9) {
            whole({ 0 });
            // With the off entry these channels get 1 + 16 + 8 + 5 = 30 entries. The loop limits
            // match the sizes of the name arrays.
            for (std::uint8_t bit = 0; bit < 16; ++bit)
                entries.push_back({ 27, bit });
            for (std::uint8_t bit = 0; bit < 8; ++bit)
                entries.push_back({ 28, bit });
            for (std::uint8_t bit = 0; bit < 5; ++bit)
                entries.push_back({ 96, bit });
            return { entries, 0 };
        }
        if (channel == 10 || channel == 11) {
            whole({ 0, 24, 6 });
            return { entries, 0 };
        }
        if (channel >= 14 && channel <= 19) {
            whole({ 0, 37, 31, 32, 26, 25, 29, 38, 45, 98, 99 });
            // Channel 14 starts on code 37 and channel 15 on 31, while 16 to 19 start switched
            // off.
            return { entries, channel == 14 ? 37 : channel == 15 ? 31 : 0 };
        }
        whole({ 0, 6, 24 });
        return { entries, 6 };
    }

    int leadingInteger(const std::string& text)
    {
        // Text after the number is ignored and text without a leading number gives 0: "12 V" reads
        // as 12, "abc" as 0.
        return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
    }

} // namespace

SelectListGeneric::SelectListGeneric(std::string name, int channel)
    : name_(std::move(name))
    , channel_(channel)
{
}

void SelectListGeneric::addItem(const std::string& text, int value)
{
    items_.push_back({ text, value });
    // Adding an item goes back to the first one without notifying, so make a selection after the
    // list is complete.
    setValueText(items_.front().first, false);
}

int SelectListGeneric::selectedValue() const
{
    // The base class is named in the comparison because the loop variable text hides the member
    // function.
    for (const auto& [text, value] : items_)
        if (text == UiClientBase::text())
            return value;
    return 0;
}

void SelectListGeneric::selectByValue(int value, bool notify)
{
    // When several items share the value, the first of them is shown.
    for (const auto& [text, itemValue] : items_)
        if (itemValue == value) {
            setValueText(text, notify);
            return;
        }
}

SelectParameter::SelectParameter(std::string label, int channel)
    : label_(std::move(label))
    , channel_(channel)
{
    const auto [entries, initial] = channelEntries(channel);
    // The text is built once here and then serves as the key by which selectedEntry finds the
    // entry again.
    for (const auto& [code, flag] : entries)
        entries_.push_back({ code, flag, entryText(code, flag) });
    selectCode(initial);
}

const SelectParameter::Entry* SelectParameter::selectedEntry() const
{
    for (const Entry& entry : entries_)
        if (entry.text == text())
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
    // No match gives flag 0, while the "Channel Off" entry carries 255, so equals tells these two
    // states apart although both have code 0.
    return entry != nullptr ? entry->flag : 0;
}

bool SelectParameter::equals(const SelectParameter& other) const
{
    return getSelectedCode() == other.getSelectedCode() && getSelectedFlag() == other.getSelectedFlag();
}

void SelectParameter::selectCode(int code)
{
    // For a status type this lands on its first bit: code 27 shows "Check Engine", flag 0. Use
    // selectCodeAndFlag to reach the other bits; it also passes true for notify, where this passes
    // false.
    for (const Entry& entry : entries_)
        if (entry.code == code) {
            setValueText(entry.text, false);
            return;
        }
}

void SelectParameter::selectCodeAndFlag(int code, std::uint8_t flag)
{
    for (const Entry& entry : entries_)
        if (entry.code == code && entry.flag == flag) {
            setValueText(entry.text, true);
            return;
        }
}

SelectInstance::SelectInstance(std::string label, int channel, const SelectParameter* parameter)
    : label_(std::move(label))
    , channel_(channel)
    , parameter_(parameter)
{
    setValueText("0", false);
}

int SelectInstance::maximum() const
{
    // Worked out anew on each call, because the parameter's selection can change after
    // construction. Without a parameter, code 0 decides the limit.
    return static_cast<int>(
        LibN2K_maxInstance(static_cast<std::uint32_t>(parameter_ != nullptr ? parameter_->getSelectedCode() : 0)));
}

int SelectInstance::selectedValue() const
{
    return leadingInteger(text());
}

void SelectInstance::setText(const std::string& text, bool notify)
{
    const int value = leadingInteger(text);
    // If the largest instance is 3, "2" is shown as given, while "7" and "-1" both become "3"; a
    // negative number does not turn into 0.
    if (value >= 0 && value <= maximum())
        setValueText(text, notify);
    else
        setValueText(std::to_string(maximum()), notify);
}

SelectRefVal::SelectRefVal(std::string label, int channel, const SelectParameter* parameter)
    : label_(std::move(label))
    , channel_(channel)
    , parameter_(parameter)
{
    // The parameter's own text is shown until a reference value is chosen.
    setValueText(parameter != nullptr ? parameter->text() : std::string(), false);
}

int SelectRefVal::referenceKind() const
{
    const LibN2KRepositoryType_s* type
        = LibN2K_repositoryType(parameter_ != nullptr ? parameter_->getSelectedCode() : 0);
    // Kind 0 stands for no references, and a code without a repository type is treated the same
    // way.
    return type != nullptr ? static_cast<int>(type->referenceKind) : 0;
}

int SelectRefVal::selectedValue() const
{
    const int kind = referenceKind();
    if (kind == 0)
        return 255;
    const LibN2KReferenceKind_s* range = LibN2K_referenceKindRange(kind);
    if (range == nullptr)
        return 0;
    // Just the rows of this kind are searched, so an equal name under another kind cannot match.
    // The name and number tables run in parallel by row, and a number such as 0x0102 is returned
    // as 2.
    for (std::uint32_t i = range->firstRow; i < std::uint32_t { range->firstRow } + range->count; ++i)
        if (kN2KReferenceValues[i].name != nullptr && text() == kN2KReferenceValues[i].name)
            return kN2KReferenceNumbers[i] & 0xFF;
    return 0;
}

void SelectRefVal::selectByValue(int value, bool notify)
{
    const LibN2KReferenceValue_s* row = LibN2K_referenceValueRow(referenceKind(), static_cast<std::uint32_t>(value));
    // A value without a named row leaves the shown text as it was.
    if (row != nullptr && row->name != nullptr && row->name[0] != 0)
        setValueText(row->name, notify);
}

SelectDouble::SelectDouble(
    std::string label, int /*channel*/, double initial, double minimum, double maximum, int decimals)
    : label_(std::move(label))
    , minimum_(minimum)
    , maximum_(maximum)
    , decimals_(decimals < 10 ? decimals : 2)
    , last_(initial)
{
    // The initial value is shown as given, with 2 decimals if ten or more were asked for; the
    // range is applied when getValue reads the text.
    setValueText(format(initial), false);
}

std::string SelectDouble::format(double value) const
{
    char text[64];
    // A very large value is cut at 63 characters instead of running past the buffer.
    std::snprintf(text, sizeof text, "%.*f", decimals_, value);
    return text;
}

double SelectDouble::getValue() const
{
    const std::string shown = text();
    char* end = nullptr;
    double value = std::strtod(shown.c_str(), &end);
    // strtod leaves end at the start when it finds no number. It also accepts "inf" and "nan",
    // which the finite test turns away.
    if (end == shown.c_str() || !std::isfinite(value))
        value = last_;
    // The fallback value passes through the same limits as typed text. In a range of 0 to 10,
    // "12.5" gives 10.
    return value < minimum_ ? minimum_ : value > maximum_ ? maximum_ : value;
}

SelectGauge::SelectGauge(
    std::string label, int /*channel*/, const SelectParameter* parameter, const IGaugeCatalogue* catalogue)
    : label_(std::move(label))
    , parameter_(parameter)
    , catalogue_(catalogue)
{
}

void SelectGauge::select(const std::string& name)
{
    // An empty name deselects the gauge without asking the catalogue.
    gauge_ = catalogue_ != nullptr && !name.empty() ? catalogue_->findGauge(name) : nullptr;
    // The text follows the search result, so an unknown name is shown as empty and the description
    // agrees with the selected gauge.
    setValueText(gauge_ ? name : std::string(), true);
}

std::string SelectGauge::gaugeNameOf(const std::uint8_t* record, std::uint32_t room)
{
    // The block starts at record byte 8: its text length falls on byte 26, its point count on
    // byte 31, its 16-byte points from byte 32, then the text.
    if (record == nullptr || room < 32 || record[1] == 0)
        return {};
    // The check for 32 bytes of room above is what allows bytes 26 and 31 to be read.
    const std::uint32_t length = record[26];
    // Three points put the text at 32 + 3 * 16 = 80, so a 10-byte name needs at least 90 bytes of
    // room.
    const std::uint64_t textAt = 32 + std::uint64_t { record[31] } * 16;
    if (length == 0 || textAt + length > room)
        return {};
    std::string name(reinterpret_cast<const char*>(record + textAt), length);
    // The name ends at its first zero byte, if it has one; otherwise find gives npos and the whole
    // length is kept.
    return name.substr(0, name.find('\0'));
}

} // namespace StandardsLib
