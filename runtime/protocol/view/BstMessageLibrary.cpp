/*
 * Holds a constant catalogue of BST messages and the field lists that describe their payloads.
 * Each row joins an id and part to a related id (0xFFFF where none is given), an availability
 * flag, an optional field list with its length, a name and a description. bstFindMessage searches
 * by id and part and returns only available rows, while bstMessageCount and bstMessageAt reach the
 * whole table. A field's kind selects its formatting in bstFieldText. The data is constant, so
 * pointers and references handed out stay valid while the program runs.
 */
#include "runtime/protocol/view/BstMessageLibrary.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace QuorKitLib {

namespace {

// Field lists of the messages the view decodes. Payload layouts follow the codec; messages whose
// payload the codec does not read have no fields and show as bytes.
constexpr BstFieldDef kFieldsA010_1[] = {
    { 2, BSTK_VERSION_100, 0, "Bootloader version" },
    { 2, BSTK_DAY_NUMBER, 0, "Bootloader date" },
    { 2, BSTK_DAY_FRACTION, 0, "Bootloader time" },
    { 2, BSTK_VERSION_1000, 0, "Application version" },
    { 2, BSTK_DAY_NUMBER, 0, "Application date" },
    { 2, BSTK_DAY_FRACTION, 0, "Application time" },
    { 2, BSTK_VERSION_100, 0, "Hardware version" },
    { 4, BSTK_SECONDS32, 0, "Operating time" },
    { 2, BSTK_MODEL_SUB_ID, 0, "Model sub id" },
    { 2, BSTK_OPERATING_MODE, 0, "Operating mode" },
};
// The row in kMessages repeats the length of its list as a plain number, here 1. Adding or
// removing an entry means changing that number too, because nothing in this code ties the two
// together.
constexpr BstFieldDef kFieldsA011_1[] = {
    { 2, BSTK_OPERATING_MODE, 0, "Operating mode" },
};
// The third number is non-zero only on count entries and equals the number of entries after it
// that form the counted group: here 1, the Enabled entry. A field added to such a group means
// raising this number as well as the list length in kMessages.
constexpr BstFieldDef kFieldsA013_1[] = {
    { 1, BSTK_U8, 1, "Port count" },
    { 1, BSTK_BOOL, 0, "Enabled" },
};
// Same layout as the A013 list. A flag of 1 shows as True, 0 as False and another valid value as
// its number, so 2 gives "(2)".
constexpr BstFieldDef kFieldsA014_1[] = {
    { 1, BSTK_U8, 1, "Port count" },
    { 1, BSTK_BOOL, 0, "Enabled" },
};
// SECONDS32 adds a breakdown to the raw count: 3700 shows as 3700 seconds with 1 hour and 1 minute
// in brackets, and the remaining 40 seconds are visible only in the raw figure.
constexpr BstFieldDef kFieldsA015_1[] = {
    { 4, BSTK_SECONDS32, 0, "Operating time" },
};
// The sizes add up to 11 bytes, with the session rate at byte 3 and the store rate at byte 7. The
// order has to follow the payload, since the entries hold no offsets.
constexpr BstFieldDef kFieldsA017_1[] = {
    { 1, BSTK_U8, 0, "Port total" },
    { 1, BSTK_U8, 0, "Port number" },
    { 1, BSTK_HARDWARE_PROTOCOL, 0, "Hardware protocol" },
    { 4, BSTK_U32, 0, "Session baud rate" },
    { 4, BSTK_U32, 0, "Store baud rate" },
};
// SIZED_ARRAY finds its length in the byte just before the array. The Byte count entry must
// therefore stay directly in front of Bytes and stay one byte wide. The size of 0 is given where
// the length is known only from the payload.
constexpr BstFieldDef kFieldsA018_1[] = {
    { 1, BSTK_U8, 0, "Byte count" },
    { 0, BSTK_SIZED_ARRAY, 0, "Bytes" },
};
// The payload 05 48 65 6C 6C 6F has a count of 5 and shows the quoted text Hello followed by its
// hex pairs, since five printable bytes are enough to be shown as text.
constexpr BstFieldDef kFieldsA019_1[] = {
    { 1, BSTK_U8, 0, "Byte count" },
    { 0, BSTK_SIZED_ARRAY, 0, "Bytes" },
};
// Two length-prefixed arrays in a row, so the place of Value size depends on the key. With a Key
// size of 3 the key takes bytes 5 to 7, Value size is byte 8 and the value begins at byte 9.
constexpr BstFieldDef kFieldsA01A_1[] = {
    { 4, BSTK_STRUCTURE_VARIANT, 0, "Structure variant" },
    { 1, BSTK_U8, 0, "Key size" },
    { 0, BSTK_SIZED_ARRAY, 0, "Key" },
    { 1, BSTK_U8, 0, "Value size" },
    { 0, BSTK_SIZED_ARRAY, 0, "Value" },
};
// Ten bytes come before the group: 1 + 4 + 2 + 1 + 1 + 1. The 2 on PGN count covers PGN index and
// PGN, together 4 bytes. Total PGNs and Start index carry a 0, as no group hangs on them.
constexpr BstFieldDef kFieldsA040_1[] = {
    { 1, BSTK_U8, 0, "Transfer id" },
    { 4, BSTK_STRUCTURE_VARIANT, 0, "Structure variant" },
    { 2, BSTK_VERSION_1000, 0, "Database version" },
    { 1, BSTK_U8, 0, "Total PGNs" },
    { 1, BSTK_U8, 0, "Start index" },
    { 1, BSTK_U8, 2, "PGN count" },
    { 1, BSTK_U8, 0, "PGN index" },
    { 3, BSTK_PGN24, 0, "PGN" },
};
// Message A041 has six parts under one id, each with its own list and row; the suffix of the list
// name is the part number to ask bstFindMessage for. Part 1 takes 6 bytes, and its version is in
// thousandths, so 2100 shows as v2.100.
constexpr BstFieldDef kFieldsA041_1[] = {
    { 2, BSTK_VERSION_1000, 0, "NMEA 2000 version" },
    { 2, BSTK_U16, 0, "Product code" },
    { 1, BSTK_U8, 0, "Certification level" },
    { 1, BSTK_U8, 0, "Load equivalency" },
};
// The text is cut at the first 0 or 0xFF, so padding does not show. A payload shorter than 32
// bytes gives the characters that are there.
constexpr BstFieldDef kFieldsA041_2[] = {
    { 32, BSTK_TEXT32, 0, "Model id" },
};
// Parts 2 to 5 hold one text each, in the same order in which part 6 holds them together.
constexpr BstFieldDef kFieldsA041_3[] = {
    { 32, BSTK_TEXT32, 0, "Software version" },
};
// The 32 here equals kFixedTextLength in BstFieldText.cpp, which sets how far the text is read.
// bstFieldText receives the kind but not the size from this entry, so a change to one has to be
// made in the other.
constexpr BstFieldDef kFieldsA041_4[] = {
    { 32, BSTK_TEXT32, 0, "Model version" },
};
// A serial code of exactly 32 characters needs no terminator, because reading stops at the limit.
constexpr BstFieldDef kFieldsA041_5[] = {
    { 32, BSTK_TEXT32, 0, "Model serial code" },
};
// Parts 1 to 5 in one payload with Format in front, 138 bytes in all: 4 + 2 + 2, four texts of 32
// and two single bytes. The texts begin at bytes 8, 40, 72 and 104. The two levels come last, at
// bytes 136 and 137, while in part 1 they follow the product code directly.
constexpr BstFieldDef kFieldsA041_6[] = {
    { 4, BSTK_U32, 0, "Format" },
    { 2, BSTK_VERSION_1000, 0, "NMEA 2000 version" },
    { 2, BSTK_U16, 0, "Product code" },
    { 32, BSTK_TEXT32, 0, "Model id" },
    { 32, BSTK_TEXT32, 0, "Software version" },
    { 32, BSTK_TEXT32, 0, "Model version" },
    { 32, BSTK_TEXT32, 0, "Model serial code" },
    { 1, BSTK_U8, 0, "Certification level" },
    { 1, BSTK_U8, 0, "Load equivalency" },
};
// The sizes add up to 12 bytes. NAME is read as one little-endian 64-bit number and printed in hex
// without leading zeros, so its digits appear in the reverse order of the payload bytes. An
// address of 0xFD, 0xFE or 0xFF shows as a status text and not as a number.
constexpr BstFieldDef kFieldsA042_1[] = {
    { 1, BSTK_U8, 0, "Preferred address" },
    { 8, BSTK_NAME64, 0, "NAME" },
    { 1, BSTK_U8, 0, "Previous address" },
    { 1, BSTK_U8, 0, "Source address" },
    { 1, BSTK_U8, 0, "Claim status" },
};
// LENGTH_TEXT compares its first byte with the length of the whole payload, which fits a list
// where the text is the only field. The payload 05 01 41 42 43 is 5 bytes long and shows ABC.
constexpr BstFieldDef kFieldsA043_1[] = {
    { 2, BSTK_LENGTH_TEXT, 0, "Text" },
};
// The size of 2 covers only the two bytes ahead of the characters. The text itself runs to the end
// of the payload, so no entry can usefully follow it.
constexpr BstFieldDef kFieldsA044_1[] = {
    { 2, BSTK_LENGTH_TEXT, 0, "Text" },
};
// Unlike TEXT and TEXT32, this kind does not stop at 0 or 0xFF: all bytes after the first two go
// into the string, padding included.
constexpr BstFieldDef kFieldsA045_1[] = {
    { 2, BSTK_LENGTH_TEXT, 0, "Text" },
};
// Nine bytes in all. The mask has a text for the values 0 to 3 and an empty one for a larger valid
// value; 1 shows as "Match 256 PGNs from any SA (1)".
constexpr BstFieldDef kFieldsA046_1[] = {
    { 4, BSTK_PGN32, 0, "PGN" },
    { 1, BSTK_BOOL, 0, "Enabled" },
    { 4, BSTK_RX_PGN_MASK, 0, "Receive mask" },
};
// In a 4-byte rate 65535 is an ordinary value, because the status codes lie at the top of the
// 32-bit range. It therefore reaches rateText and shows as "Non-periodic (65535)". The timeout
// uses a TIME kind, which has no special texts for 0 or 65535.
constexpr BstFieldDef kFieldsA047_1[] = {
    { 4, BSTK_PGN32, 0, "PGN" },
    { 1, BSTK_BOOL, 0, "Enabled" },
    { 4, BSTK_RATE_MS32, 0, "Transmit rate" },
    { 4, BSTK_TIME_MS32, 0, "Transmit timeout" },
    { 1, BSTK_U8, 0, "Priority" },
};
// With an empty payload there is no byte to read, and the id shows as not available instead of 0.
constexpr BstFieldDef kFieldsA04A_1[] = {
    { 1, BSTK_U8, 0, "List id" },
};
// Same content as the A04A list, but each row points to its own array, so a change here affects
// only A04C.
constexpr BstFieldDef kFieldsA04C_1[] = {
    { 1, BSTK_U8, 0, "List id" },
};
// Three pairs of a count and its maximum, then two flags, 14 bytes in all. The six counts share
// one kind and size, so only their position tells them apart.
constexpr BstFieldDef kFieldsA04D_1[] = {
    { 2, BSTK_U16, 0, "Real Rx PGNs" },
    { 2, BSTK_U16, 0, "Max real Rx PGNs" },
    { 2, BSTK_U16, 0, "Virtual Rx PGNs" },
    { 2, BSTK_U16, 0, "Max virtual Rx PGNs" },
    { 2, BSTK_U16, 0, "Virtual Tx PGNs" },
    { 2, BSTK_U16, 0, "Max virtual Tx PGNs" },
    { 1, BSTK_BOOL, 0, "List to hardware sync" },
    { 1, BSTK_BOOL, 0, "Memory to list sync" },
};
// Eight bytes come before the group. There is no version field as in A040, so PGN count is byte 7
// here and byte 9 there. Its 2 covers PGN index and Receive mask.
constexpr BstFieldDef kFieldsA04E_1[] = {
    { 1, BSTK_U8, 0, "Transfer id" },
    { 4, BSTK_STRUCTURE_VARIANT, 0, "Structure variant" },
    { 1, BSTK_U8, 0, "Total PGNs" },
    { 1, BSTK_U8, 0, "Start index" },
    { 1, BSTK_U8, 2, "PGN count" },
    { 1, BSTK_U8, 0, "PGN index" },
    { 1, BSTK_RX_PGN_MASK, 0, "Receive mask" },
};
// The same eight leading bytes as in A04E, but the group has three entries, so the number on PGN
// count is 3. A rate of 0 shows as "Disabled (0)" and 1000 as "1000 milliseconds".
constexpr BstFieldDef kFieldsA04F_1[] = {
    { 1, BSTK_U8, 0, "Transfer id" },
    { 4, BSTK_STRUCTURE_VARIANT, 0, "Structure variant" },
    { 1, BSTK_U8, 0, "Total PGNs" },
    { 1, BSTK_U8, 0, "Start index" },
    { 1, BSTK_U8, 3, "PGN count" },
    { 1, BSTK_U8, 0, "PGN index" },
    { 1, BSTK_U8, 0, "Priority" },
    { 2, BSTK_RATE_MS16, 0, "Transmit rate" },
};
// Shares only its first five bytes with part 1, so the right part number is needed to read the
// rest. Page 1 size lies behind the page 0 bytes: with a Page 0 size of 2 it is byte 8. A page
// size larger than the bytes left gives an empty text for that page.
constexpr BstFieldDef kFieldsA04F_2[] = {
    { 1, BSTK_U8, 0, "Transfer id" },
    { 4, BSTK_STRUCTURE_VARIANT, 0, "Structure variant" },
    { 1, BSTK_U8, 0, "Page 0 size" },
    { 0, BSTK_SIZED_ARRAY, 0, "Page 0 enables" },
    { 1, BSTK_U8, 0, "Page 1 size" },
    { 0, BSTK_SIZED_ARRAY, 0, "Page 1 enables" },
};
// Range shows as a bare number, since U8 looks up no names. Naming the values would take another
// kind with its own case in numericText.
constexpr BstFieldDef kFieldsA060_1[] = {
    { 1, BSTK_U8, 0, "Channel id" },
    { 1, BSTK_U8, 0, "Range" },
};
// Levels from 0 to 252 show as numbers. 253 to 255 are the three status codes of a one-byte field
// and never reach the number format.
constexpr BstFieldDef kFieldsA061_1[] = {
    { 1, BSTK_U8, 0, "Channel id" },
    { 1, BSTK_U8, 0, "Feed level" },
};
// REMAINING_ARRAY takes every byte from its offset to the end, so it has to be the last entry. It
// starts at byte 7, after 1 + 1 + 1 + 4 bytes, and is shown as plain bytes whatever the variant
// before it says.
constexpr BstFieldDef kFieldsA062_1[] = {
    { 1, BSTK_U8, 0, "Channel type" },
    { 1, BSTK_U8, 0, "Channel id" },
    { 1, BSTK_U8, 0, "Samples" },
    { 4, BSTK_STRUCTURE_VARIANT, 0, "Structure variant" },
    { 0, BSTK_REMAINING_ARRAY, 0, "Structure" },
};
// HEX32 pads to eight digits, so a reset cause of 4 shows as 0x00000004 and single bits are easy
// to compare between reports.
constexpr BstFieldDef kFieldsA0F0_1[] = {
    { 2, BSTK_VERSION_1000, 0, "Application version" },
    { 4, BSTK_HEX32, 0, "Reset cause" },
};
// A count of 0 and a count larger than the bytes that follow both give an empty Bytes text. The
// Byte count field in front tells the two cases apart.
constexpr BstFieldDef kFieldsA0F1_1[] = {
    { 1, BSTK_U8, 0, "Byte count" },
    { 0, BSTK_SIZED_ARRAY, 0, "Bytes" },
};
// Two counted groups in one payload. The 6 covers Rx bandwidth to Tx loading, the 4 covers
// Bandwidth to Pointer loading, and the last four entries belong to neither. The second count lies
// behind the first group, so its place varies: with 2 individual buffers of 6 bytes each it is
// byte 13. CAN status is shown as binary digits because its kind is BIN8.
constexpr BstFieldDef kFieldsA0F2_1[] = {
    { 1, BSTK_U8, 6, "Individual buffers" },
    { 1, BSTK_U8, 0, "Rx bandwidth" },
    { 1, BSTK_U8, 0, "Rx loading" },
    { 1, BSTK_U8, 0, "Rx filtered" },
    { 1, BSTK_U8, 0, "Rx dropped" },
    { 1, BSTK_U8, 0, "Tx bandwidth" },
    { 1, BSTK_U8, 0, "Tx loading" },
    { 1, BSTK_U8, 4, "Unified buffers" },
    { 1, BSTK_U8, 0, "Bandwidth" },
    { 1, BSTK_U8, 0, "Deleted" },
    { 1, BSTK_U8, 0, "Loading" },
    { 1, BSTK_U8, 0, "Pointer loading" },
    { 1, BSTK_U8, 0, "CAN Rx errors" },
    { 1, BSTK_U8, 0, "CAN Tx errors" },
    { 1, BSTK_BIN8, 0, "CAN status" },
    { 2, BSTK_OPERATING_MODE, 0, "Operating mode" },
};
constexpr BstFieldDef kFieldsA0F3_1[] = {
    { 1, BSTK_U8, 0, "Port total" },
    { 1, BSTK_U8, 0, "Port number" },
    { 1, BSTK_HARDWARE_PROTOCOL, 0, "Hardware protocol" },
    { 4, BSTK_U32, 0, "Session baud rate" },
    { 4, BSTK_U32, 0, "Store baud rate" },
};
// HEX32 reads the id as one little-endian number. The UNIQUE_ID96 kind would instead print up to
// 12 bytes in payload order, so the two are not interchangeable.
constexpr BstFieldDef kFieldsA0F4_1[] = {
    { 4, BSTK_HEX32, 0, "Unique id" },
};
// The mode name is looked up with the model id given to bstFieldText as well as the code, so the
// caller has to pass the id that belongs to the sending device. The code itself follows in
// brackets.
constexpr BstFieldDef kFieldsA0F5_1[] = {
    { 2, BSTK_OPERATING_MODE, 0, "Operating mode" },
};
// Request side of A011. The two rows in kMessages name each other as related ids, and both
// directions carry the same single field.
constexpr BstFieldDef kFieldsA111_1[] = {
    { 2, BSTK_OPERATING_MODE, 0, "Operating mode" },
};
// Equal to the list of the response A013, group number included, but a separate array: a layout
// change that concerns both directions has to be made twice.
constexpr BstFieldDef kFieldsA113_1[] = {
    { 1, BSTK_U8, 1, "Port count" },
    { 1, BSTK_BOOL, 0, "Enabled" },
};
// The payload 02 01 00 reads as a count of 2 followed by two flags, True and False.
constexpr BstFieldDef kFieldsA114_1[] = {
    { 1, BSTK_U8, 1, "Port count" },
    { 1, BSTK_BOOL, 0, "Enabled" },
};
// The request is longer than the response A015: a key of 4 bytes follows the time at byte 4. The
// two lists cannot stand in for each other.
constexpr BstFieldDef kFieldsA115_1[] = {
    { 4, BSTK_SECONDS32, 0, "Operating time" },
    { 4, BSTK_HEX32, 0, "Pass key" },
};
// Port total and Hardware protocol occur only in the response A017, so the session rate starts at
// byte 1 here and not at byte 3.
constexpr BstFieldDef kFieldsA117_1[] = {
    { 1, BSTK_U8, 0, "Port number" },
    { 4, BSTK_U32, 0, "Session baud rate" },
    { 4, BSTK_U32, 0, "Store baud rate" },
};
// A one-byte count allows at most 255 bytes, less than the chunk of 332 in bstArrayText, so these
// bytes are always judged and shown as one piece.
constexpr BstFieldDef kFieldsA118_1[] = {
    { 1, BSTK_U8, 0, "Byte count" },
    { 0, BSTK_SIZED_ARRAY, 0, "Bytes" },
};
// A single byte outside 0x20 to 0x7D, CR or LF switches the whole array to plain hex pairs, unless
// it is the last one. A tab, 0x09, inside the text is enough.
constexpr BstFieldDef kFieldsA119_1[] = {
    { 1, BSTK_U8, 0, "Byte count" },
    { 0, BSTK_SIZED_ARRAY, 0, "Bytes" },
};
// The same five entries as in A01A. With an empty key the Key size is 0, the key shows as an empty
// text and Value size follows at once as byte 5.
constexpr BstFieldDef kFieldsA11A_1[] = {
    { 4, BSTK_STRUCTURE_VARIANT, 0, "Structure variant" },
    { 1, BSTK_U8, 0, "Key size" },
    { 0, BSTK_SIZED_ARRAY, 0, "Key" },
    { 1, BSTK_U8, 0, "Value size" },
    { 0, BSTK_SIZED_ARRAY, 0, "Value" },
};
// Three single bytes against the 12 of the response A042. Only Preferred address is common to
// both, and it is byte 0 in each.
constexpr BstFieldDef kFieldsA142_1[] = {
    { 1, BSTK_U8, 0, "Preferred address" },
    { 1, BSTK_U8, 0, "System instance" },
    { 1, BSTK_U8, 0, "Device instance" },
};
// The length check compares a single byte with the payload length, so a payload above 255 bytes
// cannot match. That leaves room for at most 253 characters.
constexpr BstFieldDef kFieldsA143_1[] = {
    { 2, BSTK_LENGTH_TEXT, 0, "Text" },
};
// An empty text is a two-byte payload that starts with 02: the length matches and no characters
// are left.
constexpr BstFieldDef kFieldsA144_1[] = {
    { 2, BSTK_LENGTH_TEXT, 0, "Text" },
};
// PGN32 prints at least six decimal and five hex digits, so 60928 shows as "060928 (0x0EE00)".
constexpr BstFieldDef kFieldsA146_1[] = {
    { 4, BSTK_PGN32, 0, "PGN" },
    { 1, BSTK_BOOL, 0, "Enabled" },
    { 4, BSTK_RX_PGN_MASK, 0, "Receive mask" },
};
// Nine bytes against the 14 of the response A047: timeout and priority are not part of the
// request, while the first three fields stand at the same offsets in both.
constexpr BstFieldDef kFieldsA147_1[] = {
    { 4, BSTK_PGN32, 0, "PGN" },
    { 1, BSTK_BOOL, 0, "Enabled" },
    { 4, BSTK_RATE_MS32, 0, "Transmit rate" },
};
// Request and response carry the same single byte, so only the message id, A14A or A04A, tells the
// direction.
constexpr BstFieldDef kFieldsA14A_1[] = {
    { 1, BSTK_U8, 0, "List id" },
};
// The neighbouring requests A14B and A14D have no list; their rows hold nullptr and 0. A row must
// give both or neither, as a length without a list would lead a reader to a null pointer.
constexpr BstFieldDef kFieldsA14C_1[] = {
    { 1, BSTK_U8, 0, "List id" },
};
// A payload of one byte still shows the channel and leaves the range not available, since each
// field is read separately.
constexpr BstFieldDef kFieldsA160_1[] = {
    { 1, BSTK_U8, 0, "Channel id" },
    { 1, BSTK_U8, 0, "Range" },
};
// Both entries have the same size and kind. Swapping them would compile and give plausible numbers
// under the wrong labels.
constexpr BstFieldDef kFieldsA161_1[] = {
    { 1, BSTK_U8, 0, "Channel id" },
    { 1, BSTK_U8, 0, "Feed level" },
};
// Equal to the first three entries of the response A062, which adds the variant and the structure
// behind them.
constexpr BstFieldDef kFieldsA162_1[] = {
    { 1, BSTK_U8, 0, "Channel type" },
    { 1, BSTK_U8, 0, "Channel id" },
    { 1, BSTK_U8, 0, "Samples" },
};
// TEXT has no limit of 32: it runs to the first 0 or 0xFF or to the end of the payload. Bytes
// behind a terminator are not shown.
constexpr BstFieldDef kFieldsA200_1[] = {
    { 0, BSTK_TEXT, 0, "Text" },
};
// The value is little-endian, so 10 27 00 00 shows as 10000. The text behind it is read as an
// array from byte 4 and not as TEXT: it gets quotes and hex pairs, or hex pairs alone when it has
// 4 bytes or fewer.
constexpr BstFieldDef kFieldsA201_1[] = {
    { 4, BSTK_U32, 0, "Value" },
    { 0, BSTK_REMAINING_ARRAY, 0, "Text" },
};
// The signed kind makes FB FF FF FF show as -5, where U32 would give 4294967291.
constexpr BstFieldDef kFieldsA202_1[] = {
    { 4, BSTK_S32, 0, "Value" },
    { 0, BSTK_REMAINING_ARRAY, 0, "Text" },
};
// The 8-byte value moves the text to byte 8. The status codes are compared over all 64 bits, so
// large values below the top three still show as numbers.
constexpr BstFieldDef kFieldsA203_1[] = {
    { 8, BSTK_U64, 0, "Value" },
    { 0, BSTK_REMAINING_ARRAY, 0, "Text" },
};
// At the full 8 bytes there is nothing left to sign-extend; the 64 bits are taken as a signed
// number as they are.
constexpr BstFieldDef kFieldsA204_1[] = {
    { 8, BSTK_S64, 0, "Value" },
    { 0, BSTK_REMAINING_ARRAY, 0, "Text" },
};

// Sorted by message id, then part: the lookup is a binary search.
constexpr BstMessageDef kMessages[] = {
    { 0x11FF, 1, 0xFFFF, false, nullptr, 0, "ddBootV3ConnectReBoot", "Boot V3 Connect Re Boot bootloader message" },
    { 0x15FF, 1, 0xFFFF, false, nullptr, 0, "ddBootV3ConnectResp", "Boot V3 Connect Resp bootloader message" },
    { 0x1AFF, 1, 0xFFFF, false, nullptr, 0, "ddBootV3Done", "Boot V3 Done bootloader message" },
    { 0x20FF, 1, 0xFFFF, false, nullptr, 0, "ddBootV3ReadFlash", "Boot V3 Read Flash bootloader message" },
    { 0x23FF, 1, 0xFFFF, false, nullptr, 0, "ddBootV3ReadEEPROM", "Boot V3 Read EEPROM bootloader message" },
    { 0x25FF, 1, 0xFFFF, false, nullptr, 0, "ddBootV3ReadResp", "Boot V3 Read Resp bootloader message" },
    { 0x30FF, 1, 0xFFFF, false, nullptr, 0, "ddBootV3EraseFlash", "Boot V3 Erase Flash bootloader message" },
    { 0x31FF, 1, 0xFFFF, false, nullptr, 0, "ddBootV3EraseFlashOkResp",
        "Boot V3 Erase Flash Ok Resp bootloader message" },
    { 0x32FF, 1, 0xFFFF, false, nullptr, 0, "ddBootV3EraseFlashBadResp",
        "Boot V3 Erase Flash Bad Resp bootloader message" },
    { 0x40FF, 1, 0xFFFF, false, nullptr, 0, "ddBootV3WriteVerifyFlash",
        "Boot V3 Write Verify Flash bootloader message" },
    { 0x43FF, 1, 0xFFFF, false, nullptr, 0, "ddBootV3WriteVerifyEEPROM",
        "Boot V3 Write Verify EEPROM bootloader message" },
    { 0x45FF, 1, 0xFFFF, false, nullptr, 0, "ddBootV3WriteVerifyOkResp",
        "Boot V3 Write Verify Ok Resp bootloader message" },
    { 0x46FF, 1, 0xFFFF, false, nullptr, 0, "ddBootV3WriteVerifyBadResp",
        "Boot V3 Write Verify Bad Resp bootloader message" },
    { 0x50FF, 1, 0xFFFF, false, nullptr, 0, "ddBootV3DataOKResp", "Boot V3 Data OK Resp bootloader message" },
    { 0x51FF, 1, 0xFFFF, false, nullptr, 0, "ddBootV3DataBadResp", "Boot V3 Data Bad Resp bootloader message" },
    { 0x52FF, 1, 0xFFFF, false, nullptr, 0, "ddBootV3CmdIDBadResp", "Boot V3 Cmd ID Bad Resp bootloader message" },
    { 0x60FF, 1, 0xFFFF, false, nullptr, 0, "ddBootV3AddressOKResp", "Boot V3 Address OK Resp bootloader message" },
    { 0x61FF, 1, 0xFFFF, false, nullptr, 0, "ddBootV3AddressBadResp", "Boot V3 Address Bad Resp bootloader message" },
    { 0x70FF, 1, 0xFFFF, false, nullptr, 0, "ddBootV3AddressUp16", "Boot V3 Address Up 16 bootloader message" },
    { 0x71FF, 1, 0xFFFF, false, nullptr, 0, "ddBootV3AddressUp16Resp",
        "Boot V3 Address Up 16 Resp bootloader message" },
    { 0x74FF, 1, 0xFFFF, false, nullptr, 0, "ddBootV3DisableJtag", "Boot V3 Disable Jtag bootloader message" },
    { 0x75FF, 1, 0xFFFF, false, nullptr, 0, "ddBootV3DisableJtagResp", "Boot V3 Disable Jtag Resp bootloader message" },
    { 0xA000, 1, 0xA100, true, nullptr, 0, "ddReInitMainApp", "Re Init Main App response" },
    { 0xA001, 1, 0xA101, true, nullptr, 0, "ddCommitToEEPROM", "Commit To EEPROM response" },
    { 0xA002, 1, 0xA102, true, nullptr, 0, "ddCommitToFlash", "Commit To Flash response" },
    { 0xA010, 1, 0xA110, true, kFieldsA010_1, 10, "ddHardwareInfo", "Hardware Info response" },
    { 0xA011, 1, 0xA111, true, kFieldsA011_1, 1, "ddOperatingMode", "Operating Mode response" },
    { 0xA012, 1, 0xA112, true, nullptr, 0, "ddPortBaudCfg", "Port Baud Cfg response" },
    { 0xA013, 1, 0xA113, true, kFieldsA013_1, 2, "ddPortPCodeCfg", "Port P Code Cfg response" },
    { 0xA014, 1, 0xA114, true, kFieldsA014_1, 2, "ddPortDupDelete", "Port Dup Delete response" },
    { 0xA015, 1, 0xA115, true, kFieldsA015_1, 1, "ddTotalTime", "Total Time response" },
    { 0xA016, 1, 0xA116, true, nullptr, 0, "ddHardwareBaud", "Hardware Baud response" },
    { 0xA017, 1, 0xA117, true, kFieldsA017_1, 5, "ddPortBaudrate", "Port Baudrate response" },
    { 0xA018, 1, 0xA118, true, kFieldsA018_1, 2, "ddEcho", "Echo response" },
    { 0xA019, 1, 0xA119, true, kFieldsA019_1, 2, "ddJsonRpc", "Json Rpc response" },
    { 0xA01A, 1, 0xA11A, true, kFieldsA01A_1, 5, "ddNonVolKeyValuePair", "Non Vol Key Value Pair response" },
    { 0xA040, 1, 0xA140, true, kFieldsA040_1, 8, "ddSupportedPGNList", "Supported PGN List response" },
    { 0xA041, 1, 0xA141, true, kFieldsA041_1, 4, "ddProductInfoN2K", "Product Info N2K response" },
    { 0xA041, 2, 0xA141, true, kFieldsA041_2, 1, "ddProductInfoN2K", "Product Info N2K response" },
    { 0xA041, 3, 0xA141, true, kFieldsA041_3, 1, "ddProductInfoN2K", "Product Info N2K response" },
    { 0xA041, 4, 0xA141, true, kFieldsA041_4, 1, "ddProductInfoN2K", "Product Info N2K response" },
    { 0xA041, 5, 0xA141, true, kFieldsA041_5, 1, "ddProductInfoN2K", "Product Info N2K response" },
    { 0xA041, 6, 0xA141, true, kFieldsA041_6, 9, "ddProductInfoN2K", "Product Info N2K response" },
    { 0xA042, 1, 0xA142, true, kFieldsA042_1, 5, "ddCANConfig", "CAN Config response" },
    { 0xA043, 1, 0xA143, true, kFieldsA043_1, 1, "ddCANInfoField1", "CAN Info Field 1 response" },
    { 0xA044, 1, 0xA144, true, kFieldsA044_1, 1, "ddCANInfoField2", "CAN Info Field 2 response" },
    { 0xA045, 1, 0xA145, true, kFieldsA045_1, 1, "ddCANInfoField3", "CAN Info Field 3 response" },
    { 0xA046, 1, 0xA146, true, kFieldsA046_1, 3, "ddRxPGNEnable", "Rx PGN Enable response" },
    { 0xA047, 1, 0xA147, true, kFieldsA047_1, 5, "ddTxPGNEnable", "Tx PGN Enable response" },
    { 0xA048, 1, 0xA148, true, nullptr, 0, "ddRxPGNEnableList", "Rx PGN Enable List response" },
    { 0xA048, 2, 0xA148, true, nullptr, 0, "ddRxPGNEnableList", "Rx PGN Enable List response" },
    { 0xA049, 1, 0xA149, true, nullptr, 0, "ddTxPGNEnableList", "Tx PGN Enable List response" },
    { 0xA049, 2, 0xA149, true, nullptr, 0, "ddTxPGNEnableList", "Tx PGN Enable List response" },
    { 0xA049, 3, 0xA149, true, nullptr, 0, "ddTxPGNEnableList", "Tx PGN Enable List response" },
    { 0xA049, 4, 0xA149, true, nullptr, 0, "ddTxPGNEnableList", "Tx PGN Enable List response" },
    { 0xA04A, 1, 0xA14A, true, kFieldsA04A_1, 1, "ddDeletePGNEnableList", "Delete PGN Enable List response" },
    { 0xA04B, 1, 0xA14B, true, nullptr, 0, "ddActivatePGNEnableLists", "Activate PGN Enable Lists response" },
    { 0xA04C, 1, 0xA14C, true, kFieldsA04C_1, 1, "ddDefaultPGNEnableList", "Default PGN Enable List response" },
    { 0xA04D, 1, 0xA14D, true, kFieldsA04D_1, 8, "ddParamsPGNEnableLists", "Params PGN Enable Lists response" },
    { 0xA04E, 1, 0xA14E, true, kFieldsA04E_1, 7, "ddRxPGNEnableListF2", "Rx PGN Enable List F2 response" },
    { 0xA04F, 1, 0xA14F, true, kFieldsA04F_1, 8, "ddTxPGNEnableListF2", "Tx PGN Enable List F2 response" },
    { 0xA04F, 2, 0xA14F, true, kFieldsA04F_2, 6, "ddTxPGNEnableListF2", "Tx PGN Enable List F2 response" },
    { 0xA060, 1, 0xA160, true, kFieldsA060_1, 2, "ddAnlgChannelRange", "Anlg Channel Range response" },
    { 0xA061, 1, 0xA161, true, kFieldsA061_1, 2, "ddAnlgChannelIFeed", "Anlg Channel I Feed response" },
    { 0xA062, 1, 0xA162, true, kFieldsA062_1, 5, "ddAnlgSampleRqst", "Anlg Sample Rqst response" },
    { 0xA070, 1, 0xA170, false, nullptr, 0, "ddJigLidMicroswitch", "Jig Lid Microswitch response" },
    { 0xA071, 1, 0xA171, false, nullptr, 0, "ddEutUsbILimitSelect", "Eut Usb I Limit Select response" },
    { 0xA072, 1, 0xA172, false, nullptr, 0, "ddEutUsbVBUS", "Eut Usb VBUS response" },
    { 0xA073, 1, 0xA173, false, nullptr, 0, "ddEutUsbDPDM", "Eut Usb DPDM response" },
    { 0xA074, 1, 0xA174, false, nullptr, 0, "ddEutUsbOCS", "Eut Usb OCS response" },
    { 0xA075, 1, 0xA175, false, nullptr, 0, "ddEutUsbBusFault", "Eut Usb Bus Fault response" },
    { 0xA076, 1, 0xA176, false, nullptr, 0, "ddEutUsbPortPwr", "Eut Usb Port Pwr response" },
    { 0xA077, 1, 0xA177, false, nullptr, 0, "ddI2C_Start", "I2C Start response" },
    { 0xA078, 1, 0xA178, false, nullptr, 0, "ddI2C_Stop", "I2C Stop response" },
    { 0xA079, 1, 0xA179, false, nullptr, 0, "ddI2C_WriteBytes", "I2C Write Bytes response" },
    { 0xA07A, 1, 0xA17A, false, nullptr, 0, "ddI2C_ReadBytes", "I2C Read Bytes response" },
    { 0xA090, 1, 0xA190, false, nullptr, 0, "ddGetVoltage", "Get Voltage response" },
    { 0xA091, 1, 0xA191, false, nullptr, 0, "ddGetCurrent", "Get Current response" },
    { 0xA092, 1, 0xA192, false, nullptr, 0, "ddSetVoltage", "Set Voltage response" },
    { 0xA093, 1, 0xA193, false, nullptr, 0, "ddSetTachoFreq", "Set Tacho Freq response" },
    { 0xA094, 1, 0xA194, false, nullptr, 0, "ddSetTalkerChannel", "Set Talker Channel response" },
    { 0xA095, 1, 0xA195, false, nullptr, 0, "ddSetTalkerLoads", "Set Talker Loads response" },
    { 0xA096, 1, 0xA196, false, nullptr, 0, "ddSetListenerChannel", "Set Listener Channel response" },
    { 0xA097, 1, 0xA197, false, nullptr, 0, "ddSetEutPowerEnable", "Set Eut Power Enable response" },
    { 0xA098, 1, 0xA198, false, nullptr, 0, "ddSetN2KPowerEnable", "Set N2K Power Enable response" },
    { 0xA099, 1, 0xA199, false, nullptr, 0, "ddSetN2KTerminators", "Set N2K Terminators response" },
    { 0xA09A, 1, 0xA19A, false, nullptr, 0, "ddGetHumidity", "Get Humidity response" },
    { 0xA09B, 1, 0xA19B, false, nullptr, 0, "ddGetTemperature", "Get Temperature response" },
    { 0xA09C, 1, 0xA19C, false, nullptr, 0, "ddSetModePin", "Set Mode Pin response" },
    { 0xA09D, 1, 0xA19D, false, nullptr, 0, "ddGetCalCoeff", "Get Cal Coeff response" },
    { 0xA09E, 1, 0xA19E, false, nullptr, 0, "ddSetCalCoeff", "Set Cal Coeff response" },
    { 0xA09F, 1, 0xA19F, false, nullptr, 0, "ddI2C_ReadEeprom", "I2C Read Eeprom response" },
    { 0xA0A0, 1, 0xA1A0, false, nullptr, 0, "ddStandaloneBite", "Standalone Bite response" },
    { 0xA0F0, 1, 0xFFFF, true, kFieldsA0F0_1, 2, "ddStartupStatus", "Startup Status report" },
    { 0xA0F1, 1, 0xFFFF, true, kFieldsA0F1_1, 2, "ddErrorReport", "Error Report report" },
    { 0xA0F2, 1, 0xFFFF, true, kFieldsA0F2_1, 16, "ddSystemStatus", "System Status report" },
    { 0xA0F3, 1, 0xFFFF, true, kFieldsA0F3_1, 5, "ddAnlgSample", "Anlg Sample report" },
    { 0xA0F4, 1, 0xFFFF, true, kFieldsA0F4_1, 1, "ddNegativeAcknowledge", "Negative Acknowledge report" },
    { 0xA0F5, 1, 0xFFFF, true, kFieldsA0F5_1, 1, "ddModeChangeNotification", "Mode Change Notification report" },
    { 0xA100, 1, 0xA000, true, nullptr, 0, "ddReInitMainAppPG", "Re Init Main App request" },
    { 0xA101, 1, 0xA001, true, nullptr, 0, "ddCommitToEEPROMPG", "Commit To EEPROM request" },
    { 0xA102, 1, 0xA002, true, nullptr, 0, "ddCommitToFlashPG", "Commit To Flash request" },
    { 0xA110, 1, 0xA010, true, nullptr, 0, "ddHardwareInfoPG", "Hardware Info request" },
    { 0xA111, 1, 0xA011, true, kFieldsA111_1, 1, "ddOperatingModePG", "Operating Mode request" },
    { 0xA112, 1, 0xA012, true, nullptr, 0, "ddPortBaudCfgPG", "Port Baud Cfg request" },
    { 0xA113, 1, 0xA013, true, kFieldsA113_1, 2, "ddPortPCodeCfgPG", "Port P Code Cfg request" },
    { 0xA114, 1, 0xA014, true, kFieldsA114_1, 2, "ddPortDupDeletePG", "Port Dup Delete request" },
    { 0xA115, 1, 0xA015, true, kFieldsA115_1, 2, "ddTotalTimePG", "Total Time request" },
    { 0xA116, 1, 0xA016, true, nullptr, 0, "ddHardwareBaudPG", "Hardware Baud request" },
    { 0xA117, 1, 0xA017, true, kFieldsA117_1, 3, "ddPortBaudratePG", "Port Baudrate request" },
    { 0xA118, 1, 0xA018, true, kFieldsA118_1, 2, "ddEchoPG", "Echo request" },
    { 0xA119, 1, 0xA019, true, kFieldsA119_1, 2, "ddJsonRpcPG", "Json Rpc request" },
    { 0xA11A, 1, 0xA01A, true, kFieldsA11A_1, 5, "ddNonVolKeyValuePairPG", "Non Vol Key Value Pair request" },
    { 0xA140, 1, 0xA040, true, nullptr, 0, "ddSupportedPGNListPG", "Supported PGN List request" },
    { 0xA141, 1, 0xA041, true, nullptr, 0, "ddProductInfoN2KPG", "Product Info N2K request" },
    { 0xA142, 1, 0xA042, true, kFieldsA142_1, 3, "ddCANConfigPG", "CAN Config request" },
    { 0xA143, 1, 0xA043, true, kFieldsA143_1, 1, "ddCANInfoField1PG", "CAN Info Field 1 request" },
    { 0xA144, 1, 0xA044, true, kFieldsA144_1, 1, "ddCANInfoField2PG", "CAN Info Field 2 request" },
    { 0xA145, 1, 0xA045, true, nullptr, 0, "ddCANInfoField3PG", "CAN Info Field 3 request" },
    { 0xA146, 1, 0xA046, true, kFieldsA146_1, 3, "ddRxPGNEnablePG", "Rx PGN Enable request" },
    { 0xA147, 1, 0xA047, true, kFieldsA147_1, 3, "ddTxPGNEnablePG", "Tx PGN Enable request" },
    { 0xA148, 1, 0xA048, true, nullptr, 0, "ddRxPGNEnableListPG", "Rx PGN Enable List request" },
    { 0xA149, 1, 0xA049, true, nullptr, 0, "ddTxPGNEnableListPG", "Tx PGN Enable List request" },
    { 0xA14A, 1, 0xA04A, true, kFieldsA14A_1, 1, "ddDeletePGNEnableListPG", "Delete PGN Enable List request" },
    { 0xA14B, 1, 0xA04B, true, nullptr, 0, "ddActivatePGNEnableListsPG", "Activate PGN Enable Lists request" },
    { 0xA14C, 1, 0xA04C, true, kFieldsA14C_1, 1, "ddDefaultPGNEnableListPG", "Default PGN Enable List request" },
    { 0xA14D, 1, 0xA04D, true, nullptr, 0, "ddParamsPGNEnableListsPG", "Params PGN Enable Lists request" },
    { 0xA14E, 1, 0xA04E, true, nullptr, 0, "ddRxPGNEnableListF2PG", "Rx PGN Enable List F2 request" },
    { 0xA14F, 1, 0xA04F, true, nullptr, 0, "ddTxPGNEnableListF2PG", "Tx PGN Enable List F2 request" },
    { 0xA160, 1, 0xA060, true, kFieldsA160_1, 2, "ddAnlgChannelRangePG", "Anlg Channel Range request" },
    { 0xA161, 1, 0xA061, true, kFieldsA161_1, 2, "ddAnlgChannelIFeedPG", "Anlg Channel I Feed request" },
    { 0xA162, 1, 0xA062, true, kFieldsA162_1, 3, "ddAnlgSampleRqstPG", "Anlg Sample Rqst request" },
    { 0xA170, 1, 0xA070, false, nullptr, 0, "ddJigLidMicroswitchPG", "Jig Lid Microswitch request" },
    { 0xA171, 1, 0xA071, false, nullptr, 0, "ddEutUsbILimitSelectPG", "Eut Usb I Limit Select request" },
    { 0xA172, 1, 0xA072, false, nullptr, 0, "ddEutUsbVBUSPG", "Eut Usb VBUS request" },
    { 0xA173, 1, 0xA073, false, nullptr, 0, "ddEutUsbDPDMPG", "Eut Usb DPDM request" },
    { 0xA174, 1, 0xA074, false, nullptr, 0, "ddEutUsbOCSPG", "Eut Usb OCS request" },
    { 0xA175, 1, 0xA075, false, nullptr, 0, "ddEutUsbBusFaultPG", "Eut Usb Bus Fault request" },
    { 0xA176, 1, 0xA076, false, nullptr, 0, "ddEutUsbPortPwrPG", "Eut Usb Port Pwr request" },
    { 0xA177, 1, 0xA077, false, nullptr, 0, "ddI2C_StartPG", "I2C Start request" },
    { 0xA178, 1, 0xA078, false, nullptr, 0, "ddI2C_StopPG", "I2C Stop request" },
    { 0xA179, 1, 0xA079, false, nullptr, 0, "ddI2C_WriteBytesPG", "I2C Write Bytes request" },
    { 0xA17A, 1, 0xA07A, false, nullptr, 0, "ddI2C_ReadBytesPG", "I2C Read Bytes request" },
    { 0xA190, 1, 0xA090, false, nullptr, 0, "ddGetVoltagePG", "Get Voltage request" },
    { 0xA191, 1, 0xA091, false, nullptr, 0, "ddGetCurrentPG", "Get Current request" },
    { 0xA192, 1, 0xA092, false, nullptr, 0, "ddSetVoltagePG", "Set Voltage request" },
    { 0xA193, 1, 0xA093, false, nullptr, 0, "ddSetTachoFreqPG", "Set Tacho Freq request" },
    { 0xA194, 1, 0xA094, false, nullptr, 0, "ddSetTalkerChannelPG", "Set Talker Channel request" },
    { 0xA195, 1, 0xA095, false, nullptr, 0, "ddSetTalkerLoadsPG", "Set Talker Loads request" },
    { 0xA196, 1, 0xA096, false, nullptr, 0, "ddSetListenerChannelPG", "Set Listener Channel request" },
    { 0xA197, 1, 0xA097, false, nullptr, 0, "ddSetEutPowerEnablePG", "Set Eut Power Enable request" },
    { 0xA198, 1, 0xA098, false, nullptr, 0, "ddSetN2KPowerEnablePG", "Set N2K Power Enable request" },
    { 0xA199, 1, 0xA099, false, nullptr, 0, "ddSetN2KTerminatorsPG", "Set N2K Terminators request" },
    { 0xA19A, 1, 0xA09A, false, nullptr, 0, "ddGetHumidityPG", "Get Humidity request" },
    { 0xA19B, 1, 0xA09B, false, nullptr, 0, "ddGetTemperaturePG", "Get Temperature request" },
    { 0xA19C, 1, 0xA09C, false, nullptr, 0, "ddSetModePinPG", "Set Mode Pin request" },
    { 0xA19D, 1, 0xA09D, false, nullptr, 0, "ddGetCalCoeffPG", "Get Cal Coeff request" },
    { 0xA19E, 1, 0xA09E, false, nullptr, 0, "ddSetCalCoeffPG", "Set Cal Coeff request" },
    { 0xA19F, 1, 0xA09F, false, nullptr, 0, "ddI2C_ReadEepromPG", "I2C Read Eeprom request" },
    { 0xA1A0, 1, 0xA0A0, false, nullptr, 0, "ddStandaloneBitePG", "Standalone Bite request" },
    { 0xA200, 1, 0xFFFF, true, kFieldsA200_1, 1, "ddDebugText", "Debug Text debug report" },
    { 0xA201, 1, 0xFFFF, true, kFieldsA201_1, 2, "ddDebugValueU32", "Debug Value U32 debug report" },
    { 0xA202, 1, 0xFFFF, true, kFieldsA202_1, 2, "ddDebugValueS32", "Debug Value S32 debug report" },
    { 0xA203, 1, 0xFFFF, true, kFieldsA203_1, 2, "ddDebugValueU64", "Debug Value U64 debug report" },
    { 0xA204, 1, 0xFFFF, true, kFieldsA204_1, 2, "ddDebugValueS64", "Debug Value S64 debug report" },
    { 0xA220, 1, 0xFFFF, true, nullptr, 0, "ddDebugTimeProfiler", "Debug Time Profiler debug report" },
    { 0xA300, 1, 0xA200, false, nullptr, 0, "ddProgramSetSector", "Program Set Sector response" },
    { 0xA301, 1, 0xA201, false, nullptr, 0, "ddProgramErase", "Program Erase response" },
    { 0xA302, 1, 0xA202, false, nullptr, 0, "ddProgramWriteVerify", "Program Write Verify response" },
    { 0xA303, 1, 0xA203, false, nullptr, 0, "ddProgramFinalise", "Program Finalise response" },
    { 0xA304, 1, 0xA204, false, nullptr, 0, "ddProgramRead", "Program Read response" },
    { 0xA3F4, 1, 0xFFFF, false, nullptr, 0, "ddProgramNegAcknowledge", "Program Neg Acknowledge report" },
    { 0xA400, 1, 0xA500, false, nullptr, 0, "ddProgramSetSectorPG", "Program Set Sector request" },
    { 0xA401, 1, 0xFFFF, false, nullptr, 0, "ddProgramErasePG", "Program Erase request" },
    { 0xA402, 1, 0xFFFF, false, nullptr, 0, "ddProgramWriteVerifyPG", "Program Write Verify request" },
    { 0xA403, 1, 0xA503, false, nullptr, 0, "ddProgramFinalisePG", "Program Finalise request" },
    { 0xA404, 1, 0xFFFF, false, nullptr, 0, "ddProgramReadPG", "Program Read request" },
    { 0xA500, 1, 0xA400, false, nullptr, 0, "ddBootConnect", "Boot Connect response" },
    { 0xA503, 1, 0xA403, false, nullptr, 0, "ddBootFinaliseFlash", "Boot Finalise Flash response" },
    { 0xA510, 1, 0xFFFF, false, nullptr, 0, "ddBootReSync", "Boot Re Sync response" },
    { 0xA5F0, 1, 0xFFFF, false, nullptr, 0, "ddBootConfirmSoftwareReset", "Boot Confirm Software Reset report" },
    { 0xA5F4, 1, 0xFFFF, false, nullptr, 0, "ddBootBaseNegAcknowledge", "Boot Base Neg Acknowledge report" },
    { 0xA600, 1, 0xFFFF, false, nullptr, 0, "ddBootConnectPG", "Boot Connect request" },
    { 0xA603, 1, 0xA703, false, nullptr, 0, "ddBootFinaliseFlashPG", "Boot Finalise Flash request" },
    { 0xA610, 1, 0xFFFF, false, nullptr, 0, "ddBootReSyncPG", "Boot Re Sync request" },
    { 0xA701, 1, 0xFFFF, false, nullptr, 0, "ddBootEraseFlash", "Boot Erase Flash response" },
    { 0xA702, 1, 0xFFFF, false, nullptr, 0, "ddBootWriteVerifyFlash", "Boot Write Verify Flash response" },
    { 0xA703, 1, 0xA603, false, nullptr, 0, "ddBootEraseFlashV2", "Boot Erase Flash V2 response" },
    { 0xA704, 1, 0xFFFF, false, nullptr, 0, "ddBootReadFlash", "Boot Read Flash response" },
    { 0xA705, 1, 0xFFFF, false, nullptr, 0, "ddBootCRCFlash", "Boot CRC Flash response" },
    { 0xA706, 1, 0xFFFF, false, nullptr, 0, "ddBootWriteVerifyEEPROM", "Boot Write Verify EEPROM response" },
    { 0xA707, 1, 0xFFFF, false, nullptr, 0, "ddBootReadEEPROM", "Boot Read EEPROM response" },
    { 0xA7F0, 1, 0xFFFF, false, nullptr, 0, "ddBootEraseFlashV2stat", "Boot Erase Flash V2stat report" },
    { 0xA7F4, 1, 0xFFFF, false, nullptr, 0, "ddBootCodecNegAck", "Boot Codec Neg Ack report" },
    { 0xA801, 1, 0xA901, false, nullptr, 0, "ddBootEraseFlashPG", "Boot Erase Flash request" },
    { 0xA802, 1, 0xA902, false, nullptr, 0, "ddBootWriteVerifyFlashPG", "Boot Write Verify Flash request" },
    { 0xA803, 1, 0xFFFF, false, nullptr, 0, "ddBootEraseFlashV2PG", "Boot Erase Flash V2 request" },
    { 0xA804, 1, 0xFFFF, false, nullptr, 0, "ddBootReadFlashPG", "Boot Read Flash request" },
    { 0xA805, 1, 0xFFFF, false, nullptr, 0, "ddBootCRCFlashPG", "Boot CRC Flash request" },
    { 0xA806, 1, 0xFFFF, false, nullptr, 0, "ddBootWriteVerifyEEPROMPG", "Boot Write Verify EEPROM request" },
    { 0xA807, 1, 0xFFFF, false, nullptr, 0, "ddBootReadEEPROMPG", "Boot Read EEPROM request" },
    { 0xA900, 1, 0xFFFF, false, nullptr, 0, "ddMDTStartOfTransfer", "MDT Start Of Transfer transfer message" },
    { 0xA901, 1, 0xFFFF, false, nullptr, 0, "ddMDTEndOfTransfer", "MDT End Of Transfer transfer message" },
    { 0xA902, 1, 0xFFFF, false, nullptr, 0, "ddMDTRequestTransfer", "MDT Request Transfer transfer message" },
    { 0xA9F4, 1, 0xFFFF, false, nullptr, 0, "ddMDTNegAcknowledge", "MDT Neg Acknowledge report" },
    { 0xC0FF, 1, 0xFFFF, false, nullptr, 0, "ddMDTDataBlock", "MDT Data Block block message" },
    { 0xC100, 1, 0xFFFF, false, nullptr, 0, "ddBstFT_DataBlock", "Bst FT Data Block block message" },
    { 0xC101, 1, 0xFFFF, false, nullptr, 0, "ddBstFT_DataBlockAck", "Bst FT Data Block Ack block message" },
    { 0xC102, 1, 0xFFFF, false, nullptr, 0, "ddBstFT_Abort", "Bst FT Abort block message" },
    { 0xC103, 1, 0xFFFF, false, nullptr, 0, "ddBstFT_AbortAck", "Bst FT Abort Ack block message" },
    { 0xC110, 1, 0xFFFF, false, nullptr, 0, "ddBstFT_Xon", "Bst FT Xon block message" },
    { 0xC111, 1, 0xFFFF, false, nullptr, 0, "ddBstFT_Xoff", "Bst FT Xoff block message" },
    { 0xC112, 1, 0xFFFF, false, nullptr, 0, "ddBstFT_XoffAck", "Bst FT Xoff Ack block message" },
    { 0xFFFF, 1, 0xFFFF, true, nullptr, 0, "ddLastEnum", "End of the message library" },
};

} // namespace

// Binary search, so the rows must stay sorted by id and then part: a misplaced row could hide
// others as well as itself. Returns nullptr when the id and part are not in the table and also
// when the row is marked unavailable, as 0xA070 is, so nullptr does not prove that an id is
// unknown. The result points into the constant table and must not be freed.
const BstMessageDef* bstFindMessage(std::uint32_t id, std::uint32_t part)
{
    // Compares ids first and parts only between equal ids: the row (0xA041, 6) comes before the
    // key (0xA042, 1) although its part is greater. The row is the first argument and the key the
    // second, as lower_bound calls it.
    const auto before = [](const BstMessageDef& def, const std::pair<std::uint32_t, std::uint32_t>& key) {
        return def.id < key.first || (def.id == key.first && def.part < key.second);
    };
    // Gives the first row that is not less than the key, which need not be a match: for (0xA041,
    // 7) it is the row (0xA042, 1).
    const auto found = std::lower_bound(std::begin(kMessages), std::end(kMessages), std::make_pair(id, part), before);
    // The end test has to come first, because the end must not be dereferenced; a key above the
    // last row (0xFFFF, 1) leads there. The id and part tests then turn away a mere neighbour.
    if (found == std::end(kMessages) || found->id != id || found->part != part || !found->available)
        return nullptr;
    return &*found;
}

// Counts rows, not ids: A041 alone adds six. Unavailable rows and the closing 0xFFFF row are
// included.
std::size_t bstMessageCount()
{
    return std::size(kMessages);
}

// The index is not checked and must be below bstMessageCount(), or the read leaves the table. The
// available flag is not looked at either, so a caller that wants only usable messages has to test
// it. Index 0 is the row 0x11FF, and the order is that of the ids.
const BstMessageDef& bstMessageAt(std::size_t index)
{
    return kMessages[index];
}

} // namespace QuorKitLib
