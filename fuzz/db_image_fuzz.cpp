// Feeds arbitrary bytes, as a configuration database image read back from a device or a file,
// to the image readers, the section views, the gauge keys of sender records, the analogue
// inputs' load and the builders' load (and write-back). Short inputs are read as they are;
// longer ones also as the first 8192 bytes, the flash size, so counts, sizes and indexes of a
// whole image are reached.
#include "standards/database/DBBuilder.h"
#include "standards/database/DBEl_AnlgIn.h"
#include "standards/database/DBImageFormat.h"
#include "standards/database/DBImageReader.h"
#include "standards/database/DBSections.h"
#include "standards/database/selectors/SelectGauge.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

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
        // Every record looked up again by its own key, with its fields.
        for (std::uint32_t i = 0; i < n2k.pgns.count && i < 512; ++i) {
            const std::uint8_t* record = N2KSection_pgnAt(&n2k, i);
            if (record == nullptr)
                break;
            const std::uint8_t* found = N2KSection_findPGN(&n2k, dbReadU32(record));
            const std::uint8_t* field = N2KSection_findFieldByRepositoryType(&n2k, record, record[7]);
            sink = sink + (found ? found[15] : 0) + (field ? field[7] : 0) + N2KRecord_priority(record);
        }
        for (std::uint32_t i = 0; i < n183.sentences.count && i < 512; ++i) {
            const std::uint8_t* record = N183Section_sentenceAt(&n183, i);
            if (record == nullptr)
                break;
            const char letters[4] = { static_cast<char>(record[3]), static_cast<char>(record[2]),
                static_cast<char>(record[1]), 0 };
            const std::uint8_t* found = N183Section_findSentence(&n183, letters);
            const std::uint8_t* field = N183Section_findFieldByRepositoryType(&n183, record, record[5]);
            sink = sink + (found ? found[19] : 0) + (field ? field[7] : 0) + N183Section_fieldSpan(&n183, record)
                + N183Field_isText(field);
        }
        const std::uint8_t* found = DBImage_findDatabase(bytes, length, t);
        if (found == nullptr)
            continue;
        DBAnlg anlg;
        anlg.load(bytes, length);
        for (std::uint32_t i = 0; i < anlg.configCount() && i < 512; ++i) {
            const std::uint8_t* entry = anlg.configEntry(i);
            const std::uint32_t room = anlg.configRoom(entry);
            for (std::uint32_t b = 0; b < room; ++b)
                sink = sink + entry[b];
            // The gauge key and block of a sender record: read within the record only.
            sink = sink + static_cast<std::uint32_t>(QuorKitLib::SelectGauge::gaugeKeyOf(entry, room).size());
            // Its curve, kept as the record holds it, is one a file saved from the read gives back.
            if (const auto block = QuorKitLib::SelectGauge::gaugeBlockOf(entry, room)) {
                if (block->size() > room
                    || !QuorKitLib::SelectGauge::isCurveOf(*block, QuorKitLib::SelectGauge::curveText(*block)))
                    __builtin_trap();
                sink = sink
                    + static_cast<std::uint32_t>(block->size() + QuorKitLib::SelectGauge::curveFault(*block).size());
            }
        }
        for (std::uint32_t i = 0; i < anlg.inputCount() && i < 512; ++i)
            if (const std::uint8_t* entry = anlg.inputEntry(i))
                sink = sink + entry[7];
        const auto available = static_cast<std::uint32_t>(length - (found - bytes));
        for (const std::uint32_t key : { kDBKeyAnalogueInputs, kDBKeyAnalogueConfig, kDBKeyAnalogueThird }) {
            DBBlockView view {};
            if (DBImage_findBlock(found, key, available, &view) == 0)
                sink = sink + touch(view, kDBAnalogueConfigHeadSize);
        }
    }
}

void loadInputs(const std::uint8_t* bytes, std::uint32_t length)
{
    // Populated once per process: building the tables costs far more than a load, which
    // replaces the settings it reads.
    static StandardsLib::DBEl_AnlgIns* inputs = [] {
        static StandardsLib::DBEl_AnlgIns made(0, "AnlgIns", nullptr);
        made.populate();
        return &made;
    }();
    inputs->load(bytes, length);
}

void loadBuilders(const std::vector<std::uint8_t>& bytes)
{
    // Made once: a load either refuses the bytes or replaces the settings it reads.
    static StandardsLib::DBBuilderTranslate gateway(StandardsLib::DBTT_KTR_FAST_HEADING);
    static StandardsLib::DBBuilderN2KAnlg engine(StandardsLib::DBTT_ZAV, "DefaultN2KAnlg");
    // Bytes without a database make a builder rebuild its default tables and image, the same
    // work whatever the bytes (and hundreds of times a database read's): done for the first
    // such input only, so that the inputs' time goes to the readers.
    static bool defaultsBuilt = false;
    std::uint32_t type = 0;
    const std::uint8_t* database = nullptr;
    if (!DBImage_detectType(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &type, &database)) {
        if (defaultsBuilt)
            return;
        defaultsBuilt = true;
    }
    for (StandardsLib::DBBuilder* builder : { static_cast<StandardsLib::DBBuilder*>(&gateway),
             static_cast<StandardsLib::DBBuilder*>(&engine) }) {
        if (builder->loadFromBytes(bytes) == 0)
            builder->buildImage();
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
    loadInputs(size ? bytes.get() : nullptr, length);
    // Once as given, and once with a correct CRC word, so that the fuzzer reaches past the check.
    std::vector<std::uint8_t> image(data, data + size);
    loadBuilders(image);
    if (image.size() >= 20) {
        const std::uint32_t crc = DBImage_crc(image.data(), static_cast<std::uint32_t>(image.size() - 4));
        for (int i = 0; i < 4; ++i)
            image[image.size() - 4 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
        loadBuilders(image);
    }
    if (length > StandardsLib::kDBFlashSize)
        readAll(bytes.get(), StandardsLib::kDBFlashSize);
    return 0;
}
