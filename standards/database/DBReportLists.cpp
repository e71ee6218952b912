/*
 * Produces the CSV texts of the database reports from the N183 and N2K views of an image. The two
 * translation lists take each receivable record, reduce its fields to a set of repository types,
 * and grade every transmittable record of the other standard against that set with match. The two
 * detail lists print one row per record without matching. No state is kept between calls; the
 * helpers read fixed byte positions in the records, so they depend on the layout that the image
 * writers use.
 */
#include "standards/database/DBReportLists.h"

#include "standards/database/DBImageFormat.h"
#include "standards/database/DBSections.h"
#include "standards/tables/CN183Lib.h"
#include "standards/tables/LibN2K.h"

#include <cstdio>
#include <set>
#include <vector>

using StandardsLib::dbReadU16;
using StandardsLib::dbReadU32;

namespace {

const char* flagText(bool value)
{
    return value ? "true" : "false";
}

// A double quote inside the name becomes a single one, so it cannot end the CSV cell early. A null
// name gives an empty pair of quotes.
std::string quoted(const char* name)
{
    std::string text = "\"";
    for (const char* p = name; p != nullptr && *p != 0; ++p)
        text.push_back(*p == '"' ? '\'' : *p);
    return text + "\"";
}

// The formatter code is stored low byte first with its lowest byte unused, so the letters run
// backwards from byte 3 to byte 1.
std::string lettersOf(const std::uint8_t* sentence)
{
    return { static_cast<char>(sentence[3]), static_cast<char>(sentence[2]), static_cast<char>(sentence[1]) };
}

// Decimal and hexadecimal together: 129025 becomes "129025 [1F801]".
std::string pgnText(std::uint32_t pgn)
{
    char text[32];
    std::snprintf(text, sizeof text, "%u [%X]", pgn, pgn);
    return text;
}

std::string sentenceDescription(const std::uint8_t* sentence)
{
    // The whole 32-bit code is the lookup key. A code without a table row gets an empty
    // description, and its report row is still written.
    const CN183Sentence_s* row = CN183Lib_findSentence(static_cast<std::int32_t>(dbReadU32(sentence)));
    return quoted(row != nullptr ? row->name : nullptr);
}

std::string pgnDescription(std::uint32_t pgn)
{
    const LibN2KPGN_s* row = LibN2K_findPGN(pgn);
    return quoted(row != nullptr ? row->name : nullptr);
}

// One field of an entry as the match reads it.
struct MatchField {
    std::uint32_t type;
    bool critical;
    bool counts;
};

std::vector<MatchField> n2kDataFields(const DBN2KView* n2k, const std::uint8_t* pgn)
{
    std::vector<MatchField> fields;
    // Byte 6 is the field count of the record, but a null field ends the walk sooner, so a count
    // larger than the block does no harm.
    for (std::uint32_t i = 0; i < pgn[6]; ++i) {
        const std::uint8_t* field = N2KSection_fieldOf(n2k, pgn, i);
        if (field == nullptr)
            break;
        const std::uint16_t flags = dbReadU16(field);
        if ((flags & 0x18) != 0) // reference-type and instance fields carry no data
            continue;
        // The type is in byte 7 here and in byte 4 of an N183 field; the flags differ in place as
        // well. MatchField hides this, so match can treat both standards alike.
        fields.push_back({ field[7], (flags & 1) != 0, (flags & 2) != 0 });
    }
    return fields;
}

std::vector<MatchField> n183Fields(const DBN183View* n183, const std::uint8_t* sentence)
{
    std::vector<MatchField> fields;
    for (std::uint32_t i = 0; i < sentence[10]; ++i) {
        const std::uint8_t* field = N183Section_fieldOf(n183, sentence, i);
        if (field == nullptr)
            break;
        // Reads back what DBN183Field::fillEntry packed: the repository type in byte 4, critical
        // as 0x80 and counting as 0x40 in byte 7.
        fields.push_back({ field[4], (field[7] & 0x80) != 0, (field[7] & 0x40) != 0 });
    }
    return fields;
}

// Type 0 stands for no binding and is left out; otherwise unbound fields on both sides would seem
// to match. Order and repeats are lost in the set, and match needs neither.
std::set<std::uint32_t> typesOf(const std::vector<MatchField>& fields)
{
    std::set<std::uint32_t> types;
    for (const MatchField& f : fields)
        if (f.type != 0)
            types.insert(f.type);
    return types;
}

enum class Match { None, Partial, Definite };

// Grades how well the source can fill the candidate. Definite needs a matched field that counts
// and no critical field unmatched; any other match is Partial. With source {5, 9} and a candidate
// with a counting 5 and a critical 7, the missing 7 makes it Partial; if 7 were not critical, it
// would be Definite. A candidate whose only match does not count is Partial too.
Match match(const std::set<std::uint32_t>& source, const std::vector<MatchField>& candidate)
{
    bool any = false;
    bool countingMatch = false;
    bool criticalMissed = false;
    for (const MatchField& f : candidate) {
        // Unbound fields are passed over even when marked critical, so they cannot spoil a
        // Definite result.
        if (f.type == 0)
            continue;
        const bool matched = source.count(f.type) != 0;
        any = any || matched;
        countingMatch = countingMatch || (matched && f.counts);
        criticalMissed = criticalMissed || (!matched && f.critical);
    }
    if (countingMatch && !criticalMissed)
        return Match::Definite;
    return any ? Match::Partial : Match::None;
}

// Each list becomes one quoted cell, because its items are separated by commas. Definite {RMC,
// GLL} with partial {VTG} gives "RMC, GLL","VTG", and an empty definite list still leaves its
// comma, which keeps the partial list in its own column.
std::string columns(const std::vector<std::string>& definite, const std::vector<std::string>& partial)
{
    const auto join = [](const std::vector<std::string>& items) {
        std::string text = "\"";
        for (std::size_t i = 0; i < items.size(); ++i)
            text += (i ? ", " : "") + items[i];
        return text + "\",";
    };
    return (definite.empty() ? std::string(",") : join(definite)) + (partial.empty() ? std::string() : join(partial));
}

// Walks the records of a view until one is missing: a claimed count beyond the block ends there.
template <typename At, typename Visit> void forEachRecord(At at, Visit visit)
{
    for (std::uint32_t i = 0;; ++i) {
        const std::uint8_t* record = at(i);
        if (record == nullptr)
            return;
        visit(record);
    }
}

} // namespace

std::string DBReport_sentenceToPgnList(const DBN183View* n183, const DBN2KView* n2k)
{
    std::string text = "Database NMEA 0183 Rx Sentence to NMEA 2000 Tx PGN List\r\n"
                       "Received Sentence,Tx enable,Rx enable,Description,Definite,Partial";
    forEachRecord([n183](std::uint32_t i) { return N183Section_sentenceAt(n183, i); },
        [&](const std::uint8_t* sentence) {
            if (!N183Record_rxEnabled(sentence))
                return;
            // Worked out once per sentence, before the inner walk compares it with each PGN.
            const std::set<std::uint32_t> source = typesOf(n183Fields(n183, sentence));
            std::vector<std::string> definite, partial;
            forEachRecord([n2k](std::uint32_t i) { return N2KSection_pgnAt(n2k, i); },
                [&](const std::uint8_t* pgn) {
                    // Only PGNs that are sent and have fields can be a target.
                    if (!N2KRecord_txEnabled(pgn) || pgn[6] == 0)
                        return;
                    const Match m = match(source, n2kDataFields(n2k, pgn));
                    if (m != Match::None)
                        (m == Match::Definite ? definite : partial).push_back(std::to_string(dbReadU32(pgn)));
                });
            // A received sentence that feeds no PGN gets no row at all.
            if (definite.empty() && partial.empty())
                return;
            // The Rx column is a constant true, because sentences that are not received returned
            // above.
            text += "\r\n" + lettersOf(sentence) + "," + flagText(N183Record_txEnabled(sentence)) + ","
                + flagText(true) + "," + sentenceDescription(sentence) + "," + columns(definite, partial);
        });
    return text;
}

// The same procedure with the roles swapped: received PGNs are the source, and transmitted
// sentences are graded and listed by their formatter letters, without the talker.
std::string DBReport_pgnToFormatterList(const DBN183View* n183, const DBN2KView* n2k)
{
    std::string text = "Database NMEA 2000 Rx PGN to NMEA 0183 Tx Formatter List\r\n"
                       "Received PGN,Tx enable,Rx enable,Description,Definite,Partial";
    forEachRecord([n2k](std::uint32_t i) { return N2KSection_pgnAt(n2k, i); },
        [&](const std::uint8_t* pgn) {
            if (!N2KRecord_rxEnabled(pgn))
                return;
            const std::set<std::uint32_t> source = typesOf(n2kDataFields(n2k, pgn));
            std::vector<std::string> definite, partial;
            forEachRecord([n183](std::uint32_t i) { return N183Section_sentenceAt(n183, i); },
                [&](const std::uint8_t* sentence) {
                    if (!N183Record_txEnabled(sentence) || sentence[10] == 0)
                        return;
                    const Match m = match(source, n183Fields(n183, sentence));
                    if (m != Match::None)
                        (m == Match::Definite ? definite : partial).push_back(lettersOf(sentence));
                });
            if (definite.empty() && partial.empty())
                return;
            const std::uint32_t number = dbReadU32(pgn);
            text += "\r\n" + pgnText(number) + "," + flagText(N2KRecord_txEnabled(pgn)) + "," + flagText(true) + ","
                + pgnDescription(number) + "," + columns(definite, partial);
        });
    return text;
}

std::string DBReport_sentenceDetailsList(const DBN183View* n183)
{
    std::string text = "Database NMEA 0183 Sentence details List\r\n"
                       "Sentence,Description,Tx Rate,Talker Id, tx enable, rx enable";
    forEachRecord([n183](std::uint32_t i) { return N183Section_sentenceAt(n183, i); },
        [&](const std::uint8_t* sentence) {
            // Disabled records are listed too, as this walk has no filter. Bytes 18 and 19 hold
            // the rate, low byte first, so E8 03 prints as 1000; bytes 4 and 5 are the talker
            // letters and need the cast to be appended as characters.
            text += "\r\n" + lettersOf(sentence) + "," + sentenceDescription(sentence) + ","
                + std::to_string(dbReadU16(sentence + 18)) + "," + static_cast<char>(sentence[4])
                + static_cast<char>(sentence[5]) + "," + flagText(N183Record_txEnabled(sentence)) + ","
                + flagText(N183Record_rxEnabled(sentence));
        });
    return text;
}

std::string DBReport_pgnDetailsList(const DBN2KView* n2k)
{
    std::string text = "Database NMEA 2000 PGN details list\r\n"
                       "PGN,Description,Tx Rate, tx enable, rx enable";
    forEachRecord([n2k](std::uint32_t i) { return N2KSection_pgnAt(n2k, i); },
        [&](const std::uint8_t* pgn) {
            const std::uint32_t number = dbReadU32(pgn);
            // The rate of a PGN record is at byte 14, not at 18 as in a sentence record.
            text += "\r\n" + pgnText(number) + "," + pgnDescription(number) + ","
                + std::to_string(dbReadU16(pgn + 14)) + "," + flagText(N2KRecord_txEnabled(pgn)) + ","
                + flagText(N2KRecord_rxEnabled(pgn));
        });
    return text;
}

std::string DBReport_fileName(const std::string& databaseName, const std::string& suffix)
{
    std::string name;
    for (const char c : databaseName + suffix) {
        // Compared as unsigned, since a byte of 0x80 or more could be negative as a char and would
        // then be replaced as a control character.
        const auto b = static_cast<unsigned char>(c);
        name.push_back(b < 0x20 || b == 0x7F || c == '/' || c == '\\' || c == ':' ? '_' : c);
    }
    // Each pass shortens the name by one character, so the loop ends: "a....b" becomes "a_..b" and
    // then "a__b".
    for (std::size_t at = name.find(".."); at != std::string::npos; at = name.find(".."))
        name.replace(at, 2, "_");
    // Cut before the extension is added, so a long name keeps its ".csv" and the result has at
    // most 204 bytes.
    if (name.size() > 200)
        name.resize(200);
    if (name.empty())
        name = "_";
    return name + ".csv";
}
