#pragma once
#include <functional>
#include <string>

namespace GuiLib {

// Shows a refusal or failure of a property edit to the user: (text, caption). The pane shows a
// message box with the error icon; a test may collect the reports instead.
using PropertyFailureReporter = std::function<void(const std::string& text, const std::string& caption)>;

} // namespace GuiLib
