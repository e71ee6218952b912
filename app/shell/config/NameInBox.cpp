/*
 * Turns a name into its box text and back, spotting an untouched box by converting the given name
 * again.
 */
#include "app/shell/config/NameInBox.h"

#include "common/support/ShownText.h"

namespace Shell {

wxString nameInBox(const std::string& name)
{
    return wxString::FromUTF8(CommonLib::shownText(name));
}

std::string nameFromBox(const wxString& value, const std::string& given)
{
    return value == nameInBox(given) ? given : value.utf8_string();
}

} // namespace Shell
