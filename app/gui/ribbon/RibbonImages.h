#pragma once
#include <wx/bitmap.h>

namespace GuiLib {

// The ribbon's pictures, one meaning per index, the same index in both sizes: 0 a new page, 1 a
// folder with an up arrow, 2 a folder with a down arrow, 3 the same greyed, 4 a gear with an up
// arrow, 5 the same greyed, 6 a gear with a down arrow, 7 the same greyed, 8 a printer, 9 a
// magnifier, 10 a folder, 11 a circular refresh arrow, 12 a return arrow, 13 a box with an up
// arrow, 14 the same greyed, 15 a box with a down arrow, 16 gears, 17 a switch showing "ON",
// 18 a switch showing "OFF", 19 an orange chain link, 20 a green one, 21 a red one, 22 a light
// green lamp, 23 a dark green lamp, 24 a question mark, 25 a book, 26 a gauge dial, 27 an at sign.
constexpr int kRibbonImageCount = 28;

// The picture at index from the 16x16 strip, or from the 32x32 strip when large; an index
// outside the strip gives an invalid bitmap.
wxBitmap ribbonImage(int index, bool large);

} // namespace GuiLib
