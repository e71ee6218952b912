#pragma once
#include <functional>
#include <string>

#include <wx/gdicmn.h>

class wxWindow;

namespace QuorKitLib {
class IGauge;
struct GaugeNameClash_s;
} // namespace QuorKitLib

namespace GaugeDialogs {

// How the gauge dialogs show their boxes: caption, text and a wx style (wxOK, wxYES_NO with
// wxICON_QUESTION, ...); answers the button pressed (wxOK, wxYES, wxNO). The program hands its
// own message box function, tests a recorder; empty: a plain box owned by the main window.
using GaugeBoxFn = std::function<int(const std::string& caption, const std::string& text, long style)>;
int showGaugeBox(const GaugeBoxFn& boxes, const std::string& caption, const std::string& text, long style);

// A control's place in a dialog given in dialog units, as the dialog's font measures them.
wxRect dialogRect(wxWindow* dialog, int x, int y, int width, int height);
// Puts a label left of the control it names, ending just before it and centred on its height,
// whatever width the label's font gives its text.
void placeLabel(wxWindow* label, const wxRect& control);

// False for an empty text; otherwise whether the C conversion to double takes all of it (leading
// blanks allowed; 1e5, inf and nan count as numbers).
bool isNumericText(const std::string& text);
// The value with exactly two decimals: 1.00, -0.50.
std::string formatFixed2(double value);
// How a template stands in the chooser: a custom gauge by its name; another gauge by the
// description of its data type, a blank and its name.
std::string templateText(const QuorKitLib::IGauge& gauge);
// Why a configuration would not find a custom gauge named name by that name alone, in words that
// follow the name ("differs from that of the gauge \"Tank 90\" only by degree signs, which a
// configuration does not keep"); empty where nothing keeps it from that.
std::string nameClashText(const QuorKitLib::GaugeNameClash_s& clash, const std::string& name);

} // namespace GaugeDialogs
