/*
 * Holds a device value as text with the time of its last update, and specialises it for an engine
 * time counted in seconds. update stores a reading and makes it fresh; checkStale marks it stale
 * once updates stop. valueText splits the seconds into hours, minutes and seconds, while fromText
 * parses an edited time into a JSON request and leaves m_value unchanged. Malformed edits throw
 * std::runtime_error, which callers of fromText must handle.
 */
#include "model/devices/DeviceParameter.h"

#include "common/format/SafeFormat.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <ctime>
#include <sstream>
#include <stdexcept>

namespace QuorKitLib {

namespace {

constexpr std::int64_t kStaleAfterSeconds = 2;
constexpr std::uint32_t kParameterEditableColour = 0x008CFF;
constexpr std::uint32_t kPlainColour = 0xFFFFFF;

std::int64_t wallClockSeconds()
{
    return static_cast<std::int64_t>(std::time(nullptr));
}

std::string jsonText(const boost::property_tree::ptree& tree)
{
    // property_tree writes each value as a quoted string, so true and numbers reach the reader as
    // text.
    std::ostringstream out;
    boost::property_tree::write_json(out, tree, true);
    return out.str();
}

// A field of an edited time: digits only. Anything above 59 or a long run of digits is only
// ever compared with a limit, so the value is held at a ceiling instead of overflowing.
std::uint64_t timeFieldNumber(const std::string& text)
{
    std::uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            throw std::runtime_error(text + " is not a number");
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > 100000000)
            value = 100000000;
    }
    return value;
}

} // namespace

DeviceParameter::DeviceParameter(std::int32_t id, std::string name, std::string value)
    : m_name(std::move(name))
    , m_lastUpdate(wallClockSeconds())
    , m_value(std::move(value))
    , m_id(id)
{
}

std::string DeviceParameter::fromText(const std::string&)
{
    return {};
}

// Returns whether the text changed. An equal reading still renews the time, so a steady value does
// not go stale.
bool DeviceParameter::update(const std::string& value)
{
    m_stale = false;
    m_lastUpdate = wallClockSeconds();
    if (value == m_value)
        return false;
    m_value = value;
    return true;
}

EngineTime::EngineTime(std::int32_t deviceUniqueNumber, std::string engineInstance, std::string seconds)
    : DeviceParameter(deviceUniqueNumber, std::move(engineInstance), std::move(seconds))
{
    m_deviceIds.push_back(std::to_string(deviceUniqueNumber));
}

// Returns true only on the call that turns the value stale; update arms it again. Whole seconds
// are compared, so a value stamped at 10.9 s counts as 10 and is stale from 12.0 s.
bool EngineTime::checkStale()
{
    if (m_stale)
        return false;
    if (wallClockSeconds() - m_lastUpdate >= kStaleAfterSeconds) {
        m_stale = true;
        return true;
    }
    return false;
}

std::uint32_t EngineTime::colour()
{
    return isWritable() && !m_stale ? kParameterEditableColour : kPlainColour;
}

std::string EngineTime::controlDescription()
{
    if (!isWritable())
        return {};
    boost::property_tree::ptree tree;
    tree.put("write", true);
    tree.put("numeric", false);
    tree.put("desc", "Format HHHHHH" + m_separator + "MM" + m_separator + "SS");
    // A stale value is still described as writable; only this flag and the colour tell the
    // difference.
    tree.put("stale", m_stale);
    return jsonText(tree);
}

std::string EngineTime::label()
{
    return "Total Engine " + m_name + " Time";
}

std::string EngineTime::valueText()
{
    std::uint64_t total = 0;
    const bool digitsOnly = !m_value.empty() && m_value.find_first_not_of("0123456789") == std::string::npos;
    // Nineteen digits always fit in 64 bits, so stoull cannot throw here. Longer, empty or
    // non-digit text is shown as zero time.
    if (digitsOnly && m_value.size() <= 19)
        total = std::stoull(m_value);
    // Hours do not wrap at 24 and may exceed two digits: 3725 gives 01, 02 and 05, and 360000
    // gives 100, 00 and 00.
    const std::uint64_t hours = total / 3600;
    const std::uint64_t minutes = (total % 3600) / 60;
    const std::uint64_t seconds = total % 60;
    return formatString("%02llu", static_cast<unsigned long long>(hours)) + m_separator
        + formatString("%02llu", static_cast<unsigned long long>(minutes)) + m_separator
        + formatString("%02llu", static_cast<unsigned long long>(seconds));
}

std::string EngineTime::fromText(const std::string& text)
{
    std::vector<std::string> fields;
    std::string field;
    for (char c : text) {
        // Any character of m_separator ends a field, and empty fields are dropped. With a colon,
        // 12::30:15 still gives three fields, but 12:30 gives two and is refused.
        if (m_separator.find(c) != std::string::npos) {
            if (!field.empty())
                fields.push_back(field);
            field.clear();
        } else {
            field += c;
        }
    }
    if (!field.empty())
        fields.push_back(field);

    if (fields.size() != 3)
        throw std::runtime_error("Format must be HHHHHH:MM:SS");
    // Counts characters, so leading zeros matter: 0000012 is refused.
    if (fields[0].size() > 6)
        throw std::runtime_error("Invalid hours");
    const std::uint64_t seconds = timeFieldNumber(fields[2]);
    if (seconds > 59)
        throw std::runtime_error("Seconds must be less than 60");
    const std::uint64_t minutes = timeFieldNumber(fields[1]);
    if (minutes > 59)
        throw std::runtime_error("Minutes must be less than 60");
    // Six digits give at most 999999, below the ceiling in timeFieldNumber, so the hours are never
    // cut.
    const std::uint64_t hours = timeFieldNumber(fields[0]);

    std::string out;
    // For 100 hours, 30 minutes and 5 seconds the request carries 360000 + 1800 + 5 = 361805.
    writeRequest(out, hours * 3600 + minutes * 60 + seconds);
    return out;
}

void EngineTime::writeRequest(std::string& out, std::uint64_t seconds) const
{
    boost::property_tree::ptree tree;
    // atoi normalises the instance, so 01 is sent as 1, and a name that does not start with a
    // number is sent as 0.
    tree.put("data_instance", std::to_string(std::atoi(m_name.c_str())));
    tree.put("field_name", "Engine Hours");
    tree.put("value", std::to_string(seconds));
    out = jsonText(tree);
}

} // namespace QuorKitLib
