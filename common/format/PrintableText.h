#pragma once
#include <string>
#include <string_view>

namespace CommonLib {

// A text from outside the program (a device's name or serial code) as a box or a log line may
// show it: printable ASCII as it is, a backslash doubled, a line break, return or tab as \n, \r
// or \t, and every other byte (control characters, bytes of 0x80 and above) as \xNN. So the
// text stays on one line, shows what it really holds and cannot pass for the program's own.
std::string printableText(std::string_view text);

} // namespace CommonLib
