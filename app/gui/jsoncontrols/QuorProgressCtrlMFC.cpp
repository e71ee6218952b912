#include "app/gui/jsoncontrols/QuorProgressCtrlMFC.h"

#include "app/gui/jsoncontrols/ControlNotify.h"

#include <boost/property_tree/ptree.hpp>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

// The integer the text starts with: a load arrives as "23.75" and shows as 23. A text that
// starts with no number, or one past the int range, is a bad entry of the data list.
int leadingInteger(const boost::property_tree::ptree& entry, const char* key)
{
    const std::string text = entry.get<std::string>(key);
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        throw boost::property_tree::ptree_bad_data(std::string("not a whole number: ") + key, text);
    return static_cast<int>(value);
}

} // namespace

bool QuorProgressCtrlMFC::create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
{
    if (!GUILib::CTextProgressCtrl::create(parent, id, pos, size))
        return false;
    SetWindowStyleFlag(GetWindowStyleFlag() | wxBORDER_SIMPLE);
    return true;
}

bool QuorProgressCtrlMFC::onCommand(unsigned int, unsigned int code)
{
    return code == GUILib::NotifyEditChange || code == GUILib::NotifyEditKillFocus;
}

std::uint32_t QuorProgressCtrlMFC::colourOf(int position)
{
    if (position <= 95)
        return kGreen;
    if (position <= 110)
        return kYellow;
    return kRed;
}

void QuorProgressCtrlMFC::applyJson(const boost::property_tree::ptree& entry)
{
    const int minimum = entry.get<int>("min");
    const int maximum = entry.get<int>("max");
    const int value = leadingInteger(entry, "value");
    const bool visible = entry.get<bool>("visible");
    setRange32(minimum, maximum);
    // Compared unsigned: a negative value also shows the maximum.
    const int position = static_cast<std::uint32_t>(value) > static_cast<std::uint32_t>(maximum) ? maximum : value;
    setPos(position);
    setBarColour(colourOf(position));
    setTextColour(0);
    setTextBackColour(0);
    setShowPercentage(1);
    Show(visible);
}
