// Feeds arbitrary bytes, as a configuration database image read back from a device or a file,
// to the image readers. Short inputs are read as they are; longer ones also as the first 8192
// bytes, the flash size, so counts, sizes and indexes of a whole image are reached.
#include "standards/database/DBImageFormat.h"
#include "standards/database/DBImageReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

std::uint32_t touch(const DBBlockView& view, std::uint32_t entrySize)
{
    // Reads every byte of every entry handed out, so an entry past the bytes shows as an overflow.
    std::uint32_t sum = 0;
    for (std::uint32_t i = 0; i < view.count && i < 4096; ++i) {
        const std::uint8_t* entry = DBImage_entry(&view, i, entrySize);
        if (entry == nullptr)
            continue;
        for (std::uint32_t b = 0; b < entrySize; ++b)
            sum += entry[b];
    }
    return sum;
}

void readAll(const std::uint8_t* bytes, std::uint32_t length)
{
    using namespace StandardsLib;
    volatile std::uint32_t sink = 0;
    std::uint32_t type = 0;
    const std::uint8_t* database = nullptr;
    DBImage_detectType(bytes, length, &type, &database);
    DBImage_checkCrc(bytes, length);
    for (const std::uint32_t t : { kDBTypeGateway, kDBTypeN2KOnly, kDBTypeEngineMonitor }) {
        sink = sink + static_cast<std::uint32_t>(DBImage_readName(bytes, length, t).size());
        DBN2KView n2k {};
        DBImage_readN2K(&n2k, bytes, length, t);
        sink = sink + touch(n2k.pgns, kDBN2KPGNEntrySize) + touch(n2k.fields, kDBN2KFieldEntrySize);
        DBN183View n183 {};
        DBImage_readN183(&n183, bytes, length, t);
        sink = sink + touch(n183.sentences, kDBN183SentenceEntrySize) + touch(n183.fields, kDBN183FieldEntrySize);
        const std::uint8_t* found = DBImage_findDatabase(bytes, length, t);
        if (found == nullptr)
            continue;
        const auto available = static_cast<std::uint32_t>(length - (found - bytes));
        for (const std::uint32_t key : { kDBKeyAnalogueInputs, kDBKeyAnalogueConfig, kDBKeyAnalogueThird }) {
            DBBlockView view {};
            if (DBImage_findBlock(found, key, available, &view) == 0)
                sink = sink + touch(view, kDBAnalogueConfigHeadSize);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the input's length: a read past it is caught.
    auto bytes = std::make_unique<std::uint8_t[]>(size ? size : 1);
    if (size)
        std::memcpy(bytes.get(), data, size);
    const auto length = static_cast<std::uint32_t>(size < (1u << 20) ? size : (1u << 20));
    readAll(size ? bytes.get() : nullptr, length);
    if (length > StandardsLib::kDBFlashSize)
        readAll(bytes.get(), StandardsLib::kDBFlashSize);
    return 0;
}
