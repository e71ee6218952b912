#pragma once
#include <cstdint>

// The forms in which one NMEA 0183 sentence is handed between components, and the splitter
// that cuts it into talker, formatter and data fields. Plain records and functions: the
// translation engine uses them as well as the message objects.

inline constexpr std::uint32_t kN183MaxSentence = 399;
inline constexpr std::uint32_t kN183RecordCapacity = 400;
inline constexpr std::uint8_t kN183MaxFields = 25;

// A sentence as received or made: start character, address field, data fields and, when
// present, "*" and the checksum; a NUL follows the last character.
struct N183SentenceRecord {
    std::uint32_t timestamp; // tick count of the deliverable that received or made it
    std::uint32_t length; // at most 399
    char text[kN183RecordCapacity];
};

struct N183SentenceView {
    std::uint32_t timestamp;
    std::uint64_t length;
    std::uint64_t capacity; // size of the block holding the text
    char* text; // not owned
};

// A sentence being split. It points into the text it splits and cuts that text in place:
// every field separator becomes a NUL. Positions are 16-bit so that every character of the
// longest record can be addressed.
struct N183SentenceFields {
    std::uint16_t length;
    std::uint16_t capacity;
    char* text;
    char start;
    char talker[3]; // two characters, or "P" for a proprietary sentence
    char formatter[8]; // at most 7 characters
    std::uint8_t fieldCount;
    std::uint8_t base; // field index i of the accessors means field base + i
    std::uint16_t firstField; // position after the address field's comma; 0 when none or split
    std::uint16_t starts[kN183MaxFields + 1]; // field starts, then one end mark
};

// Copies at most 399 characters (stopping at the view's length), a NUL after them, and the
// view's timestamp.
void n183_copy_sentence(const N183SentenceView* view, N183SentenceRecord* record);
void n183_sentence_buffer(N183SentenceRecord* record, N183SentenceView* view);
// Reads the start character, talker and formatter.
void n183_tokenize_record(N183SentenceFields* fields, const N183SentenceView* view);
// Splits the data fields, at most 25; the 25th runs to the end of the text unsplit.
void n183_split_fields(N183SentenceFields* fields);
std::uint8_t n183_field_count(const N183SentenceFields* fields);
// The text of field base + i, or the empty text beyond the fields.
const char* n183_field_text(const N183SentenceFields* fields, std::uint32_t i);
int n183_field_length(const N183SentenceFields* fields, std::uint32_t i);
void n183_skip_fields(N183SentenceFields* fields, int n);
void n183_rewind_fields(N183SentenceFields* fields);
const char* n183_formatter(const N183SentenceFields* fields);
// Formatter characters 0-3 from the most significant byte down: for a three-letter formatter
// the key of CN183Lib_findSentence.
std::uint32_t n183_formatter_code(const N183SentenceFields* fields);
const char* n183_address_field(const N183SentenceFields* fields);
bool n183_is_proprietary(const N183SentenceFields* fields);
