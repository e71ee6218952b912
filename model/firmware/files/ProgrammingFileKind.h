#pragma once
#include <string_view>

// True when the path names a kind of file that is stored as an enciphered container
// (".quop", ".quoe", ".hxex", ".hxe"): decided on the text from the path's last '.' to its
// end, byte for byte, so "A.QUOP" is a plain file. The content is never looked at.
bool isEncipheredFileKind(std::string_view path);
