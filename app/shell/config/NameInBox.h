#pragma once
#include <wx/string.h>

#include <string>

namespace Shell {

// A configuration's name in a dialog's text box. The name is bytes (a device's database name, a
// file's name) that need not be text: the box shows it written out (CommonLib::shownText), and
// takes it back as it was given while the box still shows it so, so that a name the user leaves
// goes back byte for byte and one typed (a written-out byte too) is the text typed.
wxString nameInBox(const std::string& name);
std::string nameFromBox(const wxString& value, const std::string& given);

} // namespace Shell
