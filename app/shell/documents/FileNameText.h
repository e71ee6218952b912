#pragma once
#include <wx/string.h>

#include <string>

// A file's name as the document classes carry it in a wxString, and back, byte for byte: a file
// name on Linux is bytes, and one that is not UTF-8 keeps its bytes (each byte of no character
// stands for itself in the string). Never shown: what a window shows of a name is ShownText's.
wxString fileNameText(const std::string& path);
std::string fileNameBytes(const wxString& text);
