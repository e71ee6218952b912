#pragma once
#include "app/gui/numeric/NumericCharacters.h"

#include <string>

namespace GuiLib {

// What a numeric column allows, read from the table's column editor options.
struct NumericEditLimits {
    int textLimit = -1; // -1: only the edit control's own limit
    bool allowNegative = true;
    int digitsBefore = 0;
    int digitsAfter = 0;
};

// A numeric JSON column description ("text_limit", "allow_negative_values",
// "num_of_digits_after_decimal", "num_of_digits_before_decimal"). Keys are read in that order;
// one that is missing keeps it and the later ones at their defaults, and an unreadable text
// gives the defaults.
NumericEditLimits numericLimitsFromJson(const std::string& description);

enum class KeyVerdict_e {
    Pass, // the edit control receives the character
    Beep, // refused with the warning sound
    Swallow // dropped silently (letters and other punctuation)
};

// The verdict on a printable character typed into a numeric editor holding text with the
// selection [selectionStart, selectionEnd) (equal when nothing is selected, the caret then
// being there). Control characters are not judged here: they always pass. Besides digits the
// editor takes the decimal separator and negative sign of characters.
KeyVerdict_e judgeNumericKey(const NumericEditLimits& limits, const std::string& text, long selectionStart,
    long selectionEnd, char key, const NumericCharacters& characters = NumericCharacters());

// The text after pasting: each pasted character goes through judgeNumericKey as if typed at the
// caret, refused ones are left out. caret is where the caret stands afterwards.
std::string pasteNumericText(const NumericEditLimits& limits, const std::string& text, long selectionStart,
    long selectionEnd, const std::string& pasted, long& caret,
    const NumericCharacters& characters = NumericCharacters());

// Orders two cells of a numeric column: numbers before anything that is not a number, numbers
// by value (integers when digitsAfter is 0), the rest by their text. A strict weak ordering in
// both directions: -1, 0 or 1.
int compareNumericCells(const std::string& a, const std::string& b, bool ascending, int digitsAfter);

} // namespace GuiLib
