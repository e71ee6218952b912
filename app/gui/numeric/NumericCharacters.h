#pragma once

namespace GuiLib {

// The decimal separator and negative sign a numeric editor accepts besides digits.
struct NumericCharacters {
    char decimalSeparator = '.';
    char negativeSign = '-';
};

// One pair for the edit box of the configuration pages, one for the list view's numeric cell
// editor; both '.' and '-' until loadNumericCharacters() has run.
NumericCharacters& editBoxCharacters();
NumericCharacters& gridEditorCharacters();

// Sets both pairs from the user's default locale (LC_NUMERIC, LC_MONETARY for the sign) at
// start-up. A character the locale does not give keeps its value.
void loadNumericCharacters();
// The same from a named locale; false when there is no such locale (nothing changes then).
bool loadNumericCharacters(const char* localeName);

} // namespace GuiLib
