#pragma once
#include <cstddef>
#include <string>

namespace CommonLib {

// How a box shows a text that may hold outside words (a file's value, its path): each character
// as itself where the box shows it so, on its line and in its place; otherwise written out. Box
// texts are UTF-8.

// The length of the UTF-8 character starting at text[at]; 0 when none starts there (a byte of no
// character, an overlong form, a surrogate).
std::size_t utf8CharacterLength(const std::string& text, std::size_t at);

// The character of that length at text[at] as a box shows it: itself, or written out: a control
// character, DEL or a byte of no character as \xNN (a tab \t, line breaks \n and \r), U+0080 to
// U+009F, the line and paragraph separators (U+2028, U+2029), the direction controls (U+061C,
// U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069) and the characters that show nothing where
// they stand (zero-width spaces and joiners such as U+200B and U+FEFF, the soft hyphen, fillers,
// tags) or that print as a blank but are not the space (the no-break space U+00A0, U+2000 to
// U+200A, U+3000 ...) as \uNNNN, or \UNNNNNNNN beyond U+FFFF.
std::string shownCharacter(const std::string& text, std::size_t at, std::size_t length);

// The characters that one character as shownCharacter gives it takes: each of a written-out
// one's, or one.
std::size_t shownWidth(const std::string& character);

// A text shown on one line (a list's cell, a tab, a status field, a drop-down list's entry): every
// character as shownCharacter gives it, line breaks and tabs written out too. Always UTF-8.
std::string shownText(const std::string& text);

// A name shown where nothing marks its ends (a list's row): as shownText gives it, with each
// blank at its ends written out too (\u0020), so that "Tank 90 " and "Tank 90" read apart.
std::string shownName(const std::string& text);

// Bytes from outside (a device's, a file name's) as text: each byte that starts no UTF-8
// character written out as \xNN, every character as it stands. Always UTF-8; UTF-8 text comes
// back as it is.
std::string textOfBytes(const std::string& bytes);

// The text with every character as shownCharacter gives it, and where that takes more than `most`
// characters, its start and its end with "..." between: a path shown so keeps its file's name.
std::string shownShortened(const std::string& text, std::size_t most);

// A box's text as the box is given it: every character as shownCharacter gives it, but for the
// line breaks and tabs of the text's own layout; a place to break (a zero-width space) in every run
// of more than kBoxBreakAfter characters without a blank, as a box breaks its lines between words
// only; and where it would take more than `lines` lines of `width` characters (a line of its own
// counting as one at least), its lists shortened, then the text cut with "..." where that is not
// enough. A list is a line ending in ':' and the lines under it, an entry each, up to an empty
// line or the next such line, the last of them "(and N more)" where the text leaves some out
// already; a shortened list keeps its first entry at least and says how many it leaves out, the
// longest list giving up its last entry first.
inline constexpr std::size_t kBoxBreakAfter = 20;
// The line that ends a list leaving entries out: "(and N more)", as boxText reads it.
std::string andMoreLine(std::size_t leftOut);
std::string boxText(const std::string& text, std::size_t lines, std::size_t width);

// A text of several lines that a window wraps itself (a dialog's message): as boxText gives it,
// without a bound on its lines or their width.
std::string shownLines(const std::string& text);

} // namespace CommonLib
