/*
 * Turns a serialised firmware body into blocks of a memory image. The header gives the range of
 * the records, the check word is tested over that range, and the records are then walked and
 * collected in a list before the image is touched. The header is kept for svId() and checkWord()
 * only once all blocks are in.
 */
#include "app/firmware/images/QuorBinaryParser.h"

#include "app/firmware/images/IMemBlock.h"
#include "common/checksums/CRC32STM32.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"

#include <vector>

namespace QuorKitLib {

namespace {

constexpr const char* headerStep = "QuorBinaryParser::readHeader";
constexpr std::uint32_t recordHead = 12;

[[noreturn]] void failBinaryBody(const char* text)
{
    throw CommonLib::QuorErr(QVN_ERR_FIRMWARE_BODY, text, headerStep);
}

struct Record {
    std::uint32_t first;
    std::uint32_t length;
    // Points into the caller's body, so a record is usable only during the readHeader call.
    const std::uint8_t* bytes;
};

} // namespace

void QuorBinaryParser::readHeader(const std::uint8_t* body, std::uint64_t length, IMemBlock& image)
{
    // Cleared first, so a failed read does not leave the previous body's id and check word
    // showing.
    m_header = BinaryHeader();
    BinaryHeader header = BinaryHeader::read(body, length, headerStep);
    if (header.dataEnd > length || header.dataEnd < header.dataStart)
        failBinaryBody("Firmware body truncated before its data end");

    DeviceLib::CRC32STM32 crc;
    crc.updateBytes(body + header.dataStart, header.dataEnd - header.dataStart);
    if (crc.value() != header.checkWord)
        failBinaryBody("Firmware body check word does not match its records");

    // Every record is checked before the first block goes in, so a bad body adds nothing.
    std::vector<Record> records;
    std::uint64_t at = header.dataStart;
    while (at < header.dataEnd) {
        if (header.dataEnd - at < recordHead)
            failBinaryBody("Firmware body truncated inside a record header");
        const std::uint32_t recordLength = readLe32(body + at);
        const std::uint32_t first = readLe32(body + at + 4);
        const std::uint32_t end = readLe32(body + at + 8);
        const std::uint64_t wordsFrom = first & ~std::uint64_t(3);
        // Worked out in 64 bits because an end near 0xFFFFFFFF rounds up to 0x100000000, which 32
        // bits would wrap to 0.
        const std::uint64_t wordsTo = (std::uint64_t(end) + 3) & ~std::uint64_t(3);
        // A block from 0x1001 to 0x1006 occupies the words 0x1000 to 0x1008, so its length must be
        // 12 + 8 = 20; its 5 bytes then begin one byte into those words.
        if (end < first || recordLength != recordHead + (wordsTo - wordsFrom))
            failBinaryBody("Firmware body record length does not match its addresses");
        if (header.dataEnd - at < recordLength)
            failBinaryBody("Firmware body truncated inside a record");
        records.push_back({ first, end - first, body + at + recordHead + (first - wordsFrom) });
        at += recordLength;
    }
    for (const Record& record : records)
        image.addBlock(record.first, record.length, record.bytes);
    m_header = header;
}

} // namespace QuorKitLib
