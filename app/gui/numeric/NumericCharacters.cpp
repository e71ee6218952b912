#include "app/gui/numeric/NumericCharacters.h"

#include <langinfo.h>
#include <locale.h>

namespace GuiLib {

NumericCharacters& editBoxCharacters()
{
    static NumericCharacters characters;
    return characters;
}

NumericCharacters& gridEditorCharacters()
{
    static NumericCharacters characters;
    return characters;
}

bool loadNumericCharacters(const char* localeName)
{
    const locale_t locale = newlocale(LC_NUMERIC_MASK | LC_MONETARY_MASK, localeName, static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0))
        return false;
    // Only the first byte of each is kept: a numeric editor takes one-byte characters.
    const char* separator = nl_langinfo_l(RADIXCHAR, locale);
    // POSIX locales name no numeric negative sign; the monetary one is the locale's minus.
    const locale_t previous = uselocale(locale);
    const char* sign = localeconv()->negative_sign;
    for (NumericCharacters* characters : { &editBoxCharacters(), &gridEditorCharacters() }) {
        if (separator != nullptr && separator[0] != '\0')
            characters->decimalSeparator = separator[0];
        if (sign != nullptr && sign[0] != '\0')
            characters->negativeSign = sign[0];
    }
    uselocale(previous);
    freelocale(locale);
    return true;
}

void loadNumericCharacters()
{
    loadNumericCharacters("");
}

} // namespace GuiLib
