#pragma once
#include <optional>
#include <string>
#include <vector>

// A strict reader of RFC 4180 CSV, as a spreadsheet reads a file: fields separated by a comma
// (a blank after it belongs to the next field), records ended by CR LF, a field either bare
// (no quote, comma, CR or LF in it) or quoted from its first to its last character with inner
// quotes doubled. An empty line gives an empty record. Anything else (a quote inside a bare
// field, text after a closing quote, a lone CR or LF, a last record without its CR LF, an
// unclosed quote) is refused: the result is empty and error says where.
namespace CsvTest {

using Record = std::vector<std::string>;

inline std::optional<std::vector<Record>> readCsv(const std::string& text, std::string* error = nullptr)
{
    const auto fail = [error](std::size_t at, const char* what) {
        if (error)
            *error = std::string(what) + " at byte " + std::to_string(at);
        return std::nullopt;
    };
    std::vector<Record> records;
    std::size_t at = 0;
    while (at < text.size()) {
        Record record;
        if (text.compare(at, 2, "\r\n") == 0) {
            records.push_back(record); // an empty line
            at += 2;
            continue;
        }
        for (;;) {
            std::string field;
            if (at < text.size() && text[at] == '"') {
                for (++at;; ++at) {
                    if (at >= text.size())
                        return fail(at, "unclosed quote");
                    if (text[at] != '"') {
                        field += text[at];
                    } else if (at + 1 < text.size() && text[at + 1] == '"') {
                        field += '"';
                        ++at;
                    } else {
                        ++at;
                        break;
                    }
                }
            } else {
                while (at < text.size() && text[at] != ',' && text[at] != '\r' && text[at] != '\n') {
                    if (text[at] == '"')
                        return fail(at, "quote inside a bare field");
                    field += text[at++];
                }
            }
            record.push_back(field);
            if (at < text.size() && text[at] == ',') {
                ++at;
                continue;
            }
            if (text.compare(at, 2, "\r\n") == 0) {
                at += 2;
                break;
            }
            return fail(at, at >= text.size() ? "record without its CR LF" : "text after a field");
        }
        records.push_back(record);
    }
    return records;
}

} // namespace CsvTest
