/*
 * Checks which characters a numeric cell editor takes, and how numeric cells are sorted, mostly
 * with tables of cases. A typed key is judged from the column limits, the present text and the
 * selection; pasted text is filtered down to what fits the same limits. The separator and minus
 * sign can be passed in or come from shared sets that a locale fills, so values loaded in one test
 * would otherwise reach later ones. The comparison is tried on all pairs and triples of a mixed
 * list before that list is sorted with it.
 */
#include "app/gui/numeric/NumericKeyRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace numeric_key_rules_test_cases {

using namespace GuiLib;

namespace {

// text, start and end describe the editor before the key arrives. Equal start and end mean a bare
// caret: "12" with 2, 2 has it behind the last digit.
struct KeyCase {
    const char* what;
    NumericEditLimits limits;
    std::string text;
    long start;
    long end;
    char key;
    KeyVerdict_e verdict;
};

// In the cases below, Beep answers a digit, point or minus that does not fit at this place, and
// also a space. Swallow answers characters that are no part of a number here, such as letters, a
// plus or a foreign separator.
constexpr KeyVerdict_e Pass = KeyVerdict_e::Pass;
constexpr KeyVerdict_e Beep = KeyVerdict_e::Beep;
constexpr KeyVerdict_e Swallow = KeyVerdict_e::Swallow;

// The values are the text limit, whether a minus is allowed, the digits before the separator and
// the digits after it. A text limit of -1 sets no limit.
const NumericEditLimits ThreeTwo { -1, true, 3, 2 };
// With no decimals the 0 integer digits are not enforced as a limit: a tenth digit still passes,
// but a point is refused.
const NumericEditLimits Integers { -1, true, 0, 0 };
const NumericEditLimits Positive { -1, false, 3, 2 };

} // namespace

TEST(NumericKeyRules, JudgesEachTypedKeyByTheColumnLimits)
{
    // The integer limit counts the sign: "-12" is already 3 long, so another digit is refused. For
    // digits a selection does not free any room, so '4' over a fully selected "123" beeps. For a
    // point or a minus the selected text counts as gone, so '.' over all of "1.2" passes. Once
    // there is a point, '9' goes in right before it but not at the start of "12.3".
    const KeyCase cases[] = {
        { "third integer digit", ThreeTwo, "12", 2, 2, '3', Pass },
        { "fourth integer digit", ThreeTwo, "123", 3, 3, '4', Beep },
        { "fourth digit, selection ignored", ThreeTwo, "123", 0, 3, '4', Beep },
        { "minus counts in the length", ThreeTwo, "-12", 3, 3, '3', Beep },
        { "digit at start with point present", ThreeTwo, "12.3", 0, 0, '9', Beep },
        { "digit right before the point", ThreeTwo, "12.3", 2, 2, '9', Pass },
        { "second decimal", ThreeTwo, "12.3", 4, 4, '4', Pass },
        { "third decimal", ThreeTwo, "12.34", 5, 5, '5', Beep },
        { "digit before a minus", ThreeTwo, "-1", 0, 0, '5', Beep },
        { "digits without decimals unlimited", Integers, "123456789", 9, 9, '0', Pass },
        { "point without decimals", Integers, "12", 2, 2, '.', Beep },
        { "first point", ThreeTwo, "12", 2, 2, '.', Pass },
        { "second point", ThreeTwo, "1.2", 3, 3, '.', Beep },
        { "point over a selection", ThreeTwo, "1.2", 0, 3, '.', Pass },
        { "point before a minus", ThreeTwo, "-1", 0, 0, '.', Beep },
        { "minus into empty text", ThreeTwo, "", 0, 0, '-', Pass },
        { "minus at the start", ThreeTwo, "12", 0, 0, '-', Pass },
        { "minus in the middle", ThreeTwo, "12", 1, 1, '-', Beep },
        { "second minus", ThreeTwo, "-12", 0, 0, '-', Beep },
        { "minus over a selected minus", ThreeTwo, "-12", 0, 1, '-', Pass },
        { "minus before a point", ThreeTwo, ".5", 0, 0, '-', Beep },
        { "minus not allowed", Positive, "", 0, 0, '-', Beep },
        { "space", ThreeTwo, "1", 1, 1, ' ', Beep },
        { "letter", ThreeTwo, "1", 1, 1, 'a', Swallow },
        { "plus", ThreeTwo, "1", 1, 1, '+', Swallow },
        { "comma", ThreeTwo, "1", 1, 1, ',', Swallow },
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(judgeNumericKey(c.limits, c.text, c.start, c.end, c.key), c.verdict) << c.what;
}

TEST(NumericKeyRules, PastedTextKeepsOnlyWhatTypingWouldAccept)
{
    // The selection is replaced and refused characters are skipped one by one, without ending the
    // paste. With "99" selected, "1 234" gives "123": the blank is skipped and the fourth digit
    // exceeds the limit. The last case is cut by the text limit of 4, not by the digit limits.
    struct PasteCase {
        std::string text;
        long start, end;
        std::string pasted;
        NumericEditLimits limits;
        std::string result;
        long caret;
    } const cases[] = {
        { "", 0, 0, "12.345", ThreeTwo, "12.34", 5 },
        { "", 0, 0, "=cmd|' /C calc'!A0", ThreeTwo, "0", 1 },
        { "", 0, 0, "-1a2b", Positive, "12", 2 },
        { "99", 0, 2, "1 234", ThreeTwo, "123", 3 },
        { "5", 1, 1, "--7", ThreeTwo, "57", 2 },
        { "", 0, 0, "123456", NumericEditLimits { 4, true, 0, 0 }, "1234", 4 },
    };
    for (const PasteCase& c : cases) {
        // -1 is none of the expected positions, so a call that leaves caret unset fails.
        long caret = -1;
        EXPECT_EQ(pasteNumericText(c.limits, c.text, c.start, c.end, c.pasted, caret), c.result) << c.pasted;
        EXPECT_EQ(caret, c.caret) << c.pasted;
    }
}

// A locale with a decimal comma: the comma takes the point's place, in typing and pasting.
TEST(NumericKeyRules, TheLocalesSeparatorTakesThePointsPlace)
{
    // The separator comes first, then the minus sign. The point is now a foreign character and is
    // swallowed, as the comma is with the default set.
    const NumericCharacters comma { ',', '-' };
    const KeyCase cases[] = {
        { "comma after digits", ThreeTwo, "12", 2, 2, ',', Pass },
        { "second comma", ThreeTwo, "1,2", 3, 3, ',', Beep },
        { "point is no separator here", ThreeTwo, "12", 2, 2, '.', Swallow },
        { "third decimal after the comma", ThreeTwo, "1,23", 4, 4, '4', Beep },
        { "minus before a leading comma", ThreeTwo, ",5", 0, 0, '-', Beep },
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(judgeNumericKey(c.limits, c.text, c.start, c.end, c.key, comma), c.verdict) << c.what;
    long caret = -1;
    // Step by step: "-12" goes in and is 3 long, the point is dropped, the 3 exceeds the integer
    // limit, the comma and "45" go in, and the 6 would be a third decimal.
    EXPECT_EQ(pasteNumericText(ThreeTwo, "", 0, 0, "-12.3,456", caret, comma), "-12,45");
}

TEST(NumericKeyRules, CharactersComeFromANamedLocaleOrStayAsTheyWere)
{
    // The characters are shared by the whole process, so this copy is written back at the end.
    const NumericCharacters before = gridEditorCharacters();
    // The tilde is a marker: if it is still there after a load, the sign was not touched.
    gridEditorCharacters() = { ',', '~' };
    // A locale that cannot be loaded changes neither character.
    EXPECT_FALSE(loadNumericCharacters("xx_NOWHERE.UTF-8"));
    EXPECT_EQ(gridEditorCharacters().decimalSeparator, ',');
    EXPECT_EQ(gridEditorCharacters().negativeSign, '~');
    // The C locale has a point and no monetary minus: the sign stays.
    EXPECT_TRUE(loadNumericCharacters("C"));
    EXPECT_EQ(gridEditorCharacters().decimalSeparator, '.');
    // One load sets the separator for both the grid editor and the edit box.
    EXPECT_EQ(editBoxCharacters().decimalSeparator, '.');
    EXPECT_EQ(gridEditorCharacters().negativeSign, '~');
    gridEditorCharacters() = before;
    editBoxCharacters() = before;
}

TEST(NumericKeyRules, ColumnDescriptionKeepsDefaultsFromTheFirstMissingKey)
{
    const NumericEditLimits full = numericLimitsFromJson(
        R"({"text_limit": 8, "allow_negative_values": false, "num_of_digits_after_decimal": 2, "num_of_digits_before_decimal": 5})");
    EXPECT_EQ(full.textLimit, 8);
    EXPECT_FALSE(full.allowNegative);
    EXPECT_EQ(full.digitsAfter, 2);
    EXPECT_EQ(full.digitsBefore, 5);

    // The keys are read in the order text_limit, allow_negative_values, then the decimals. The
    // second one is missing here, so the 2 given for the decimals is not used and digitsAfter
    // stays 0.
    const NumericEditLimits partial = numericLimitsFromJson(R"({"text_limit": 8, "num_of_digits_after_decimal": 2})");
    EXPECT_EQ(partial.textLimit, 8);
    EXPECT_TRUE(partial.allowNegative);
    EXPECT_EQ(partial.digitsAfter, 0);

    // Text that is no JSON and a value of the wrong type both end in the defaults instead of an
    // exception.
    for (const char* unreadable : { "", "not json", "{\"text_limit\": \"many\"}" }) {
        const NumericEditLimits limits = numericLimitsFromJson(unreadable);
        EXPECT_EQ(limits.textLimit, -1) << unreadable;
        EXPECT_TRUE(limits.allowNegative) << unreadable;
    }
}

TEST(NumericKeyRules, CellComparisonIsAStrictWeakOrderingWithNumbersFirst)
{
    const std::string llMax = std::to_string(LLONG_MAX);
    const std::string llMin = std::to_string(LLONG_MIN);
    for (int digitsAfter : { 0, 2 }) {
        for (bool ascending : { true, false }) {
            // "2" stands here twice to include equal cells, and "1.5" counts as a number only when
            // the column has decimals.
            const std::vector<std::string> cells { "10", "n/a", "-3", llMax, "", "2", llMin, "abc", "2", "1.5" };
            auto less = [&](const std::string& a, const std::string& b) {
                return compareNumericCells(a, b, ascending, digitsAfter) < 0;
            };
            // std::sort has undefined behaviour with an inconsistent comparison. These loops check
            // that no cell is less than itself, that swapping the arguments negates the result and
            // that the order is transitive.
            for (const std::string& a : cells) {
                EXPECT_FALSE(less(a, a)) << a;
                for (const std::string& b : cells) {
                    EXPECT_EQ(compareNumericCells(a, b, ascending, digitsAfter),
                        -compareNumericCells(b, a, ascending, digitsAfter))
                        << a << " " << b;
                    for (const std::string& c : cells) {
                        if (less(a, b) && less(b, c)) {
                            EXPECT_TRUE(less(a, c)) << a << " " << b << " " << c;
                        }
                    }
                }
            }
            std::vector<std::string> sorted = cells;
            std::sort(sorted.begin(), sorted.end(), less);
            // Numbers (the integers only, when the column has no decimals) before every other text.
            auto isNumber = [&](const std::string& cell) {
                return cell == "10" || cell == "-3" || cell == llMax || cell == "2" || cell == llMin
                    || (cell == "1.5" && digitsAfter > 0);
            };
            // This holds for descending order too: reversing the direction reverses the numbers
            // but does not bring the other texts to the front.
            EXPECT_TRUE(std::is_partitioned(sorted.begin(), sorted.end(), isNumber)) << digitsAfter << ascending;
        }
    }
    // Extreme integers order by value, without overflow.
    EXPECT_LT(compareNumericCells(llMin, llMax, true, 0), 0);
    EXPECT_GT(compareNumericCells(llMin, llMax, false, 0), 0);
    // The two values differ by 1. Converted to double both would become 9223372036854775808 and
    // compare equal, so integers have to be compared as integers.
    EXPECT_LT(compareNumericCells("9223372036854775806", llMax, true, 0), 0);
    EXPECT_LT(compareNumericCells("1.25", "1.5", true, 2), 0);
}

} // namespace numeric_key_rules_test_cases
