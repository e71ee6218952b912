#pragma once
#include <vector>

class wxRibbonBar;

namespace Shell {

// The ribbon's looks, by the command ids of the Style menu; 215 to 218 are offered there.
struct ApplicationLook {
    int id;
    const char* menuText;
};

constexpr int kDefaultApplicationLook = 214;

const std::vector<ApplicationLook>& applicationLooks();
// Gives the bar the look's art; false, and the bar unchanged, for an id that is no look.
bool applyApplicationLook(wxRibbonBar& bar, int id);

} // namespace Shell
