#pragma once
#include <string>

class wxWindow;

// Text widths for laying out a page in a window's font. Both answer 10 without a window or
// without a usable font.
// The mean width of a letter or digit, rounded up by half a pixel.
double averageCharWidth(const wxWindow* window);
int textWidth(const wxWindow* window, const std::string& text);
