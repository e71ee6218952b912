#pragma once
#include "standards/database/DBMemImage.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes small databases the way the builders lay them out: a header block around a name block,
// a build stamp and entry blocks of the given sizes, each entry filled with its own number.
class TestImage : public StandardsLib::DBMemImage {
public:
    TestImage()
    {
        setCapacity(StandardsLib::kDBFlashSize);
        reset();
        setAlignment(4);
    }

    void writeName(const std::string& name)
    {
        beginBlock(StandardsLib::kDBKeyName, false);
        writeBytes(reinterpret_cast<const std::uint8_t*>(name.c_str()), static_cast<std::uint32_t>(name.size() + 1));
        endBlock(1);
    }

    void writeStamp()
    {
        const std::vector<std::uint8_t> stamp(StandardsLib::kDBBuildStampEntrySize, 0x11);
        beginBlock(StandardsLib::kDBKeyBuildStamp, false);
        writeBytes(stamp.data(), static_cast<std::uint32_t>(stamp.size()));
        endBlock(1);
    }

    void writeEntries(std::uint32_t key, std::uint32_t count, std::uint32_t entrySize, bool indexed)
    {
        beginBlock(key, indexed);
        for (std::uint32_t i = 0; i < count; ++i) {
            if (indexed)
                markEntry();
            const std::vector<std::uint8_t> entry(entrySize, static_cast<std::uint8_t>(i + 1));
            writeBytes(entry.data(), entrySize);
        }
        endBlock(count);
    }

    // name, stamp, two sentences with three fields, two PGNs with three fields.
    void writeGateway(const std::string& name)
    {
        beginBlock(StandardsLib::kDBTypeGateway, false);
        writeName(name);
        writeStamp();
        writeEntries(StandardsLib::kDBKeyN183Sentences, 2, StandardsLib::kDBN183SentenceEntrySize, false);
        writeEntries(StandardsLib::kDBKeyN183Fields, 3, StandardsLib::kDBN183FieldEntrySize, false);
        writeEntries(StandardsLib::kDBKeyN2KPGNs, 2, StandardsLib::kDBN2KPGNEntrySize, false);
        writeEntries(StandardsLib::kDBKeyN2KFields, 3, StandardsLib::kDBN2KFieldEntrySize, false);
        endBlock(1);
    }

    // name, stamp, PGNs, then the three analogue blocks, the first two indexed.
    void writeEngineMonitor(const std::string& name)
    {
        beginBlock(StandardsLib::kDBTypeEngineMonitor, false);
        writeName(name);
        writeStamp();
        writeEntries(StandardsLib::kDBKeyN2KPGNs, 1, StandardsLib::kDBN2KPGNEntrySize, false);
        writeEntries(StandardsLib::kDBKeyN2KFields, 1, StandardsLib::kDBN2KFieldEntrySize, false);
        writeEntries(StandardsLib::kDBKeyAnalogueInputs, 3, StandardsLib::kDBAnalogueInputEntrySize, true);
        writeEntries(StandardsLib::kDBKeyAnalogueConfig, 2, 24, true);
        writeEntries(StandardsLib::kDBKeyAnalogueThird, 0, 0, false);
        endBlock(1);
    }

    std::vector<std::uint8_t> bytes() const { return { data(), data() + usedSize() }; }
};

inline std::uint32_t u32At(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return StandardsLib::dbReadU32(bytes.data() + offset);
}
