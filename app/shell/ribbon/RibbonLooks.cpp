/*
 * Keeps two static tables joined by id, one with the menu texts and one with the art and primary
 * colour of each look. Applying a look searches only the second, so an id listed in the menu table
 * but absent there would yield false.
 */
#include "app/shell/ribbon/RibbonLooks.h"

#include <wx/ribbon/art.h>
#include <wx/ribbon/bar.h>

namespace Shell {

const std::vector<ApplicationLook>& applicationLooks()
{
    static const std::vector<ApplicationLook> looks {
        { 210, "Windows &2000" },
        { 211, "Office &XP" },
        { 212, "&Windows XP" },
        { 213, "Office 200&3" },
        { 214, "Visual Studio.NET 200&5" },
        { 215, "Office 2007 (&Blue Style)" },
        { 216, "Office 2007 (B&lack Style)" },
        { 217, "Office 2007 (&Silver Style)" },
        { 218, "Office 2007 (&Aqua Style)" },
    };
    return looks;
}

bool applyApplicationLook(wxRibbonBar& bar, int id)
{
    // The older looks are flat; the four styles are the gradient art in their colours.
    struct Scheme {
        int id;
        bool flat;
        wxColour primary;
    };
    static const Scheme schemes[] = {
        { 210, true, wxColour(212, 208, 200) },
        { 211, true, wxColour(219, 228, 245) },
        { 212, true, wxColour(196, 214, 240) },
        { 213, false, wxColour(196, 218, 250) },
        { 214, true, wxColour(232, 230, 222) },
        { 215, false, wxColour(194, 216, 241) },
        { 216, false, wxColour(96, 98, 104) },
        { 217, false, wxColour(208, 212, 221) },
        { 218, false, wxColour(170, 222, 230) },
    };
    for (const Scheme& scheme : schemes) {
        if (scheme.id != id)
            continue;
        // Id 213 is not flat and gets the MSW gradient art, while 214 is flat and gets the AUI
        // art.
        wxRibbonArtProvider* art = scheme.flat ? new wxRibbonAUIArtProvider : new wxRibbonMSWArtProvider;
        wxColour primary;
        wxColour secondary;
        wxColour tertiary;
        // SetColourScheme takes all three colours, so the new provider's own secondary and
        // tertiary are read first and handed back unchanged.
        art->GetColourScheme(&primary, &secondary, &tertiary);
        art->SetColourScheme(scheme.primary, secondary, tertiary);
        bar.SetArtProvider(art); // the bar owns it
        // The two art classes measure tabs and panels differently, so the bar must be laid out
        // again before it is repainted.
        bar.Realize();
        bar.Refresh();
        return true;
    }
    return false;
}

} // namespace Shell
