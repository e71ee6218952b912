/*
 * Small helpers that the gauge dialogs share: message boxes, layout in dialog units, number text
 * and the wording of name clashes. The functions keep no state between calls. The clash text is
 * built in layers: nameClashText() picks the sentence for the kind of clash, differenceOf() finds
 * what sets two names apart, and unreadParts() puts that into words.
 */
#include "app/shell/gauges/GaugeDialogSupport.h"

#include "app/gauges/catalogue/IGauge.h"
#include "app/gauges/custom/CustomGauges.h"
#include "common/support/DegreeSigns.h"
#include "common/support/ShownText.h"
#include "standards/database/ui/UiChoice.h"
#include "standards/tables/LibN2KBinding.h"

#include <wx/app.h>
#include <wx/msgdlg.h>
#include <wx/window.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace GaugeDialogs {

int showGaugeBox(const GaugeBoxFn& boxes, const std::string& caption, const std::string& text, long style)
{
    if (boxes)
        return boxes(caption, text, style);
    // Without an application object the box simply has no owner.
    wxWindow* owner = wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
    return wxMessageBox(wxString::FromUTF8(text), wxString::FromUTF8(caption), style, owner);
}

wxRect dialogRect(wxWindow* dialog, int x, int y, int width, int height)
{
    return wxRect(dialog->ConvertDialogToPixels(wxPoint(x, y)), dialog->ConvertDialogToPixels(wxSize(width, height)));
}

void placeLabel(wxWindow* label, const wxRect& control)
{
    const wxSize size = label->GetBestSize();
    // For a control at x 100, y 20, height 24 and a label of 40 by 16, the label lands at x 54, y
    // 24. The lower limit of 2 keeps a wide label from starting outside the dialog's left edge.
    label->SetSize(std::max(2, control.x - 6 - size.x), control.y + (control.height - size.y) / 2, size.x, size.y);
}

bool isNumericText(const std::string& text)
{
    if (text.empty())
        return false;
    const char* start = text.c_str();
    char* end = nullptr;
    std::strtod(start, &end);
    // The first test rejects text in which no number was found, the second anything left after it:
    // "12a" stops at the "a" and fails, and so does "12 " with its trailing blank.
    return end != start && *end == '\0';
}

std::string formatFixed2(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string templateText(const QuorKitLib::IGauge& gauge)
{
    if (gauge.isCustom())
        return gauge.displayName();
    return std::string(LibN2K_dataTypeDescription(gauge.dataType())) + " " + gauge.displayName();
}

namespace {

// What a configuration does not tell apart, as its reader reads a text (GaugeNames.h): degree
// signs, blanks (so called), or both, with the reason.
std::string unreadParts(bool signs, bool blanks, const std::string& blanksCalled)
{
    if (signs && blanks)
        return "degree signs and " + blanksCalled + ", which a configuration does not keep or count";
    return blanks ? blanksCalled + ", which a configuration does not count"
                  : "degree signs, which a configuration does not keep";
}

// What two texts that a configuration reads as one differ by, in words that follow "only by".
std::string differenceOf(const std::string& name, const std::string& other)
{
    // The tests are crossed on purpose: names that still differ without their degree signs must
    // differ in blanks, and the other way round. For "Tank 90°" and "Tank 90", removing the signs
    // makes them equal, so blanks is false; trimming leaves them different, so signs is true.
    const bool blanks = CommonLib::withoutDegreeSigns(name) != CommonLib::withoutDegreeSigns(other);
    const bool signs = QuorKitLib::withoutBlanksAround(name) != QuorKitLib::withoutBlanksAround(other);
    return unreadParts(signs, blanks, "blanks at the ends");
}

} // namespace

std::string nameClashText(const QuorKitLib::GaugeNameClash_s& clash, const std::string& name)
{
    using Clash = QuorKitLib::GaugeNameClash_s;
    const std::string other = "\"" + CommonLib::shownText(clash.other) + "\"";
    const std::string of = clash.kind == Clash::kCustomName ? "the gauge " : "the catalogue gauge ";
    switch (clash.kind) {
    case Clash::kNone:
        return {};
    case Clash::kNoName:
        // There is no second name here, so the name is compared with its own stripped forms to see
        // which ignored characters it holds.
        return "has no character but "
            + unreadParts(
                CommonLib::withoutDegreeSigns(name) != name, QuorKitLib::withoutBlanksAround(name) != name, "blanks");
    case Clash::kCatalogueKey:
        if (clash.otherKey == name)
            return "is the key by which a device's configuration names the catalogue gauge " + other;
        return "differs from \"" + CommonLib::shownText(clash.otherKey)
            + "\", the key by which a device's configuration names the catalogue gauge " + other + ", only by "
            + differenceOf(name, clash.otherKey);
    case Clash::kCatalogueName:
    case Clash::kCustomName:
        break;
    }
    // Equality is tested first, since differenceOf() has nothing to name for two identical texts.
    if (clash.other == name)
        return "is that of " + of + other;
    return "differs from that of " + of + other + " only by " + differenceOf(name, clash.other);
}

} // namespace GaugeDialogs
