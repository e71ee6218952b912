#pragma once
#include <cstddef>

namespace GuiLib {

// The ribbon's image strips as PNG files: 28 pictures side by side, 16x16 and 32x32.
extern const unsigned char smallRibbonStrip[];
extern const std::size_t smallRibbonStripSize;
extern const unsigned char largeRibbonStrip[];
extern const std::size_t largeRibbonStripSize;

} // namespace GuiLib
