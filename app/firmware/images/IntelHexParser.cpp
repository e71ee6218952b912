/*
 * Turns Intel HEX text into image blocks. parse() loops over getNextLine(), which decodes and
 * checks one record into bytes, and parseLine(), which acts on its type. The two share the text
 * position, the upper address base and the end-of-file flag held in the object, so records have to
 * be handled in text order. Data records collect in m_records and m_bytes until the loop ends,
 * then addGathered() passes them to the image.
 */
#include "app/firmware/images/IntelHexParser.h"

#include "app/firmware/images/IMemBlock.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"

#include <algorithm>

namespace QuorKitLib {

namespace {

// A byte count of 255: count, two address bytes, type, 255 data bytes, checksum.
constexpr unsigned longestRecord = 260;

// 0-15 for a hex digit, 16 for anything else.
struct HexDigits {
    std::uint8_t value[256];
    constexpr HexDigits()
        : value()
    {
        // Filled with 16 first, then the digits are overwritten, so one comparison with 15 tells a
        // digit from anything else.
        for (int c = 0; c < 256; ++c)
            value[c] = 16;
        for (int c = 0; c < 10; ++c)
            value['0' + c] = static_cast<std::uint8_t>(c);
        for (int c = 0; c < 6; ++c) {
            value['A' + c] = static_cast<std::uint8_t>(10 + c);
            value['a' + c] = static_cast<std::uint8_t>(10 + c);
        }
    }
};
constexpr HexDigits hexDigits;

[[noreturn]] void failHex(int code, const char* text, const char* step)
{
    throw CommonLib::QuorErr(code, text, step);
}

} // namespace

void IntelHexParser::parse(const char* text, std::uint64_t length, IMemBlock& image)
{
    if (text == nullptr)
        return;
    m_text = text;
    m_length = length;
    m_position = 0;
    m_upperBase = 0;
    m_endOfFile = false;
    image.clear();
    m_records.clear();
    m_bytes.clear();
    // While this points at the image, parseLine() gathers data records for it; otherwise
    // parseLine() adds each block at once.
    m_gathering = &image;
    std::uint8_t record[recordRoom];
    try {
        while (m_position < m_length && !m_endOfFile) {
            unsigned count = getNextLine(record, sizeof record);
            parseLine(record, count, image);
        }
    } catch (...) {
        // The fault of the text is what the caller hears of; the records before it stay.
        m_gathering = nullptr;
        // A second error from adding the blocks is swallowed here, so the throw below passes on
        // the first one.
        try {
            addGathered(image);
        } catch (const CommonLib::QuorErr&) {
        }
        throw;
    }
    m_gathering = nullptr;
    addGathered(image);
    // Reached without the flag when the text is empty or stops right after the last digit of a
    // record that is not an end-of-file record. A line end after that record makes getNextLine()
    // report it instead.
    if (!m_endOfFile)
        failHex(QVN_ERR_FIRMWARE_BODY, "Bad Intel Hex File - no EOF found", "IntelHexParser::parse");
}

void IntelHexParser::addGathered(IMemBlock& image)
{
    // Moved into locals so that the members are already empty if addBlock() throws. Sorting moves
    // just the small descriptors; their offsets stay valid because the byte store keeps its order.
    std::vector<DataRecord> records = std::move(m_records);
    std::vector<std::uint8_t> bytes = std::move(m_bytes);
    m_records.clear();
    m_bytes.clear();
    // Stable: of two records at one address the later still replaces the earlier.
    std::stable_sort(records.begin(), records.end(),
        [](const DataRecord& a, const DataRecord& b) { return a.address < b.address; });
    for (const DataRecord& data : records)
        image.addBlock(data.address, data.length, bytes.data() + data.offset);
}

// Works on the text and position set by parse(). The character that ends a record is consumed with
// it: for a CR LF pair the CR goes here and the LF is skipped while the next call looks for the
// colon.
unsigned IntelHexParser::getNextLine(std::uint8_t* record, unsigned room)
{
    static const char* const step = "IntelHexParser::getNextLine";
    // The colon may follow up to two line-end characters of the previous record.
    bool colon = false;
    for (int i = 0; i < 3 && m_position < m_length && !colon; ++i)
        colon = m_text[m_position++] == ':';
    if (!colon) {
        if (m_position >= m_length)
            failHex(QVN_ERR_FIRMWARE_BODY, "Bad Intel Hex File - no EOF found", step);
        // Reading on from a stray character would take whatever follows for a record.
        failHex(QVN_ERR_FIRMWARE_BODY, "Bad Intel Hex File - no \":\"delimiter", step);
    }

    const unsigned limit = room < longestRecord ? room : longestRecord;
    unsigned count = 0;
    unsigned digits = 0;
    std::uint8_t sum = 0;
    std::uint8_t high = 0;
    while (m_position < m_length) {
        // The cast keeps characters above 0x7F from giving a negative index where char is signed.
        std::uint8_t digit = hexDigits.value[static_cast<unsigned char>(m_text[m_position++])];
        if (digit > 15)
            break;
        if ((digits++ & 1) == 0) {
            high = digit;
            continue;
        }
        // Tested before the store, so record is never written beyond limit.
        if (count == limit)
            failHex(QVN_ERR_HEX_LINE_TOO_LONG, "Bad Intel Hex File - line too long", step);
        std::uint8_t byte = static_cast<std::uint8_t>(high << 4 | digit);
        record[count++] = byte;
        sum = static_cast<std::uint8_t>(sum + byte);
    }
    // The sum includes the checksum byte, so a good record adds up to 0 modulo 256: 00 00 00 01 FF
    // gives 0x100.
    if (sum != 0)
        failHex(QVN_ERR_HEX_CHECKSUM, "Intel Hex File has bad checksum", step);
    // The five bytes besides the data are count, two address bytes, type and checksum. This also
    // rejects a colon with no digits after it, whose sum of 0 passes the test above.
    if ((digits & 1) != 0 || count < 5 || record[0] != count - 5)
        failHex(QVN_ERR_FIRMWARE_BODY, "Intel Hex File has wrong file length", step);
    return count;
}

// Expects a record as getNextLine() returns it: at least 5 bytes, with the count byte matching.
// Otherwise count - 5 would wrap.
void IntelHexParser::parseLine(const std::uint8_t* record, unsigned count, IMemBlock& image)
{
    static const char* const step = "IntelHexParser::parseLine";
    const std::uint32_t address = std::uint32_t(record[1]) << 8 | record[2];
    switch (record[3]) {
    case 0:
        if (m_gathering == &image) {
            if (count - 5 == 0)
                break; // an empty record adds nothing
            // The base has its low 16 bits clear, so the sum cannot overflow: base 0x08000000 and
            // address 0x0100 give 0x08000100.
            m_records.push_back({ m_upperBase + address, count - 5, m_bytes.size() });
            m_bytes.insert(m_bytes.end(), record + 4, record + count - 1);
        } else {
            image.addBlock(m_upperBase + address, count - 5, record + 4);
        }
        break;
    case 1:
        m_endOfFile = true;
        break;
    case 2:
        // failHex() does not return, so this case cannot fall into the next.
        failHex(QVN_ERR_FIRMWARE_BODY, "Intel Hex Extended Segment Address Record not supported", step);
    case 3:
        failHex(QVN_ERR_FIRMWARE_BODY, "Intel Hex Start Segment Address Record not supported", step);
    case 4:
        // Without its two data bytes the record would take the checksum for an address.
        if (record[0] != 2)
            failHex(QVN_ERR_FIRMWARE_BODY, "Intel Hex File has wrong Extended Linear Address Record line length",
                "GetUlba");
        // Stays in force for later data records until another type 4 record: bytes 08 00 give
        // 0x08000000.
        m_upperBase = (std::uint32_t(record[4]) << 8 | record[5]) << 16;
        break;
    case 5:
        break;
    default:
        failHex(QVN_ERR_FIRMWARE_BODY, "Bad Intel Hex File - Unrecognised Record Type", step);
    }
}

} // namespace QuorKitLib
