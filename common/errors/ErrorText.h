#pragma once
#include <exception>
#include <string>

namespace CommonLib {

// The text an error box shows for a caught exception: a QuorErr's message (which names the error
// code when the error was raised without a text, although its what() is then empty), else what().
std::string errorText(const std::exception& error);

} // namespace CommonLib
