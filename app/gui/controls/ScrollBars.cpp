#include "app/gui/controls/ScrollBars.h"

#include <cstdlib>

namespace GuiLib {

void useLastingScrollBars()
{
    // GTK reads this as each scrolled window is made.
    ::setenv("GTK_OVERLAY_SCROLLING", "0", 0);
}

} // namespace GuiLib
