#pragma once
#include <cstdint>
#include <vector>

namespace QuorKitLib {

class IMemBlock;

// Reads Intel HEX text into a memory image: data records (type 0) become blocks, Extended
// Linear Address records (type 4) set the upper address bits, Start Linear Address records
// (type 5) are passed over, the end-of-file record (type 1) ends the text. Every fault is a
// QuorErr naming the step: QVN_ERR_FIRMWARE_BODY, QVN_ERR_HEX_LINE_TOO_LONG for a record over
// 260 bytes, QVN_ERR_HEX_CHECKSUM; the image keeps the blocks read before it.
// The data records are gathered first and added to the image in address order (a later record
// of the same address after an earlier one, as in the text), so that a file whose addresses
// descend costs no more than one whose addresses ascend.
class IntelHexParser {
public:
    // Room a caller of getNextLine gives: one byte more than the longest record.
    static constexpr unsigned recordRoom = 261;

    virtual ~IntelHexParser() = default;

    // Clears the image and fills it; a null text does nothing.
    void parse(const char* text, std::uint64_t length, IMemBlock& image);
    // Reads the next record's bytes into record (room bytes) and returns their number.
    unsigned getNextLine(std::uint8_t* record, unsigned room);
    void parseLine(const std::uint8_t* record, unsigned count, IMemBlock& image);

private:
    struct DataRecord {
        std::uint32_t address;
        std::uint32_t length;
        std::size_t offset; // into m_bytes
    };
    // Adds the gathered records to the image in address order and forgets them.
    void addGathered(IMemBlock& image);

    std::vector<DataRecord> m_records;
    std::vector<std::uint8_t> m_bytes;
    IMemBlock* m_gathering = nullptr;
    std::uint32_t m_upperBase = 0;
    std::uint64_t m_position = 0;
    const char* m_text = nullptr;
    std::uint64_t m_length = 0;
    bool m_endOfFile = false;
};

} // namespace QuorKitLib
