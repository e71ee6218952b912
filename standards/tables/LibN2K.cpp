#include "standards/tables/LibN2K.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <utility>

#include "standards/tables/LibN2KTables.h"

namespace {

constexpr std::uint32_t kNoRangeMask = 0x3FFFF00;

// How many PGN numbers above its own a row answers: the PDU1 destinations of an addressed
// row, the manufacturer codes' share of a proprietary range, the J1939 block of the data
// catch-all and everything below the first ISO PGN for the fast-packet catch-all.
std::uint32_t rowWidth(const LibN2KPGN_s& row)
{
    if (row.pgn == 1)
        return 0xE7FF;
    if (row.pgn == 61440)
        return 0xED7;
    return (kN2KRangeMasks[LibN2K_pgnRangeClass(row)] ^ kNoRangeMask) >> 8;
}

// Unknown PGNs in the first 27 numbers of these blocks are taken as fast-packet messages.
constexpr std::uint32_t kFastPacketBlocks[]
    = { 126976, 127232, 127488, 127744, 128256, 128512, 129024, 129280, 129536, 129792, 130048, 130304, 130560 };

std::uint8_t catchAllRow(std::uint32_t pgn)
{
    if ((pgn >= 128000 && pgn <= 128026) || (pgn >= 128768 && pgn <= 128794))
        return 0;
    for (std::uint32_t base : kFastPacketBlocks) {
        if (pgn >= base && pgn <= base + 26)
            return 1;
    }
    return 0;
}

const char* const kUnrecognised = "Unrecognised";

// The rows of each DD number below kEnumSpanCount in the enumeration table, [first, end); an
// empty span for a number without rows. Made once from the constant table.
struct EnumSpan {
    std::uint32_t first;
    std::uint32_t end;
};
constexpr std::uint32_t kEnumSpanCount = 1024;

const std::array<EnumSpan, kEnumSpanCount>& enumSpans()
{
    static const std::array<EnumSpan, kEnumSpanCount> spans = [] {
        std::array<EnumSpan, kEnumSpanCount> s {};
        for (std::uint32_t i = N2KTableSize::DD_ENUMS; i-- > 0;) {
            const std::uint32_t number = kN2KEnums[i].ddNumber;
            if (number >= kEnumSpanCount)
                continue;
            if (s[number].end == 0)
                s[number].end = i + 1;
            s[number].first = i;
        }
        return s;
    }();
    return spans;
}

} // namespace

std::uint32_t LibN2K_pgnCount()
{
    return N2KTableSize::PGNS;
}

namespace {

std::uint8_t searchPgnIndex(std::uint32_t pgn)
{
    std::uint32_t lo = 0;
    std::uint32_t hi = N2KTableSize::PGNS;
    for (;;) {
        std::uint32_t mid = (lo + hi) / 2;
        if (mid == 2)
            mid = 3; // row 2 answers only by index
        const LibN2KPGN_s& row = kN2KPGNs[mid];
        const std::int32_t d = static_cast<std::int32_t>(pgn - row.pgn);
        if (d >= 0 && static_cast<std::uint32_t>(d) <= rowWidth(row))
            return static_cast<std::uint8_t>(mid);
        if (d > 0) {
            if (lo == mid)
                break;
            lo = mid;
        } else {
            if (hi == mid)
                break;
            hi = mid;
        }
        if (lo == hi)
            break;
    }
    return catchAllRow(pgn);
}

// Every message asks for its PGN's row, and a bus carries few PGNs many times: the row of a PGN
// of data pages 0 and 1 is kept, plus one, once it has been searched (0: not searched yet).
// Every thread finds the same row, so unordered stores of it are safe.
constexpr std::uint32_t kKeptPgns = 0x20000;
static_assert(N2KTableSize::PGNS < 255, "a kept row plus one fits a byte");
std::atomic<std::uint8_t> g_keptRows[kKeptPgns];

} // namespace

std::uint8_t LibN2K_findPGNIndex(std::uint32_t pgn)
{
    if (pgn >= kKeptPgns)
        return searchPgnIndex(pgn);
    const std::uint8_t kept = g_keptRows[pgn].load(std::memory_order_relaxed);
    if (kept != 0)
        return static_cast<std::uint8_t>(kept - 1);
    const std::uint8_t row = searchPgnIndex(pgn);
    g_keptRows[pgn].store(static_cast<std::uint8_t>(row + 1), std::memory_order_relaxed);
    return row;
}

const LibN2KPGN_s* LibN2K_findPGN(std::uint32_t pgn)
{
    return LibN2K_pgnAt(LibN2K_findPGNIndex(pgn));
}

const LibN2KPGN_s* LibN2K_pgnAt(std::uint32_t index)
{
    return index < N2KTableSize::PGNS ? &kN2KPGNs[index] : nullptr;
}

std::uint32_t LibN2K_devicePGNCount()
{
    return N2KTableSize::DEVICE_PGNS;
}

const LibN2KPGN_s* LibN2K_devicePGNAt(std::uint32_t deviceRow)
{
    return deviceRow < N2KTableSize::DEVICE_PGNS ? &kN2KPGNs[kN2KDevicePGNRows[deviceRow]] : nullptr;
}

const LibN2KPGNField_s* LibN2K_findPGNField(const LibN2KPGN_s* pgn, std::uint32_t fieldNumber)
{
    if (pgn == nullptr)
        return nullptr;
    for (std::uint32_t i = 0; i < pgn->fieldCount; ++i) {
        if (pgn->firstField[i].fieldNumber == fieldNumber)
            return &pgn->firstField[i];
    }
    return nullptr;
}

const LibN2KPGN_s* LibN2K_groupFunction(std::uint32_t functionCode)
{
    return functionCode < N2KTableSize::GROUP_FUNCTIONS ? &kN2KGroupFunctions[functionCode] : nullptr;
}

const LibN2KFieldKind_s* LibN2K_fieldKind(const LibN2KPGNField_s* field)
{
    if (field < kN2KPGNFields || field >= kN2KPGNFields + N2KTableSize::PGN_FIELDS)
        return nullptr;
    return &kN2KFieldKinds[field - kN2KPGNFields];
}

const char* LibN2K_bitName(const LibN2KFieldKind_s* kind, std::uint32_t bit)
{
    if (kind == nullptr || kind->firstBitName >= N2KTableSize::BIT_NAMES)
        return nullptr;
    const std::uint16_t set = kN2KBitNames[kind->firstBitName].set;
    for (std::uint32_t i = kind->firstBitName; i < N2KTableSize::BIT_NAMES && kN2KBitNames[i].set == set; ++i) {
        if (kN2KBitNames[i].bit == bit)
            return kN2KBitNames[i].name;
    }
    return nullptr;
}

bool LibN2K_isRepeatedField(std::uint32_t pgn, std::uint32_t fieldNumber)
{
    const LibN2KPGN_s* row = LibN2K_findPGN(pgn);
    for (std::uint32_t i = 0; i < row->fieldCount; ++i) {
        const LibN2KPGNField_s& f = row->firstField[i];
        if (f.fieldNumber > fieldNumber)
            return false;
        if (f.repeatGroupSize > 0 && fieldNumber < f.fieldNumber + f.repeatGroupSize)
            return true;
    }
    return false;
}

const LibN2KEnum_s* LibN2K_findEnumValue(std::uint32_t ddNumber, std::uint32_t value)
{
    // Sorted by DD number, then value, one row per pair: bisection finds the row a walk would.
    // Every field's text asks, and most dictionary rows have no enumeration: the rows of a DD
    // number are looked up first, and only they are searched.
    const LibN2KEnum_s* first = kN2KEnums;
    const LibN2KEnum_s* last = kN2KEnums + N2KTableSize::DD_ENUMS;
    if (ddNumber < kEnumSpanCount) {
        const EnumSpan& span = enumSpans()[ddNumber];
        last = kN2KEnums + span.end;
        first = kN2KEnums + span.first;
    }
    const LibN2KEnum_s* row = std::lower_bound(first, last, std::make_pair(ddNumber, value),
        [](const LibN2KEnum_s& e, const std::pair<std::uint32_t, std::uint32_t>& key) {
            return e.ddNumber != key.first ? e.ddNumber < key.first : e.value < key.second;
        });
    return (row != last && row->ddNumber == ddNumber && row->value == value) ? row : nullptr;
}

const LibN2KDD_s* LibN2K_dd(std::uint32_t row)
{
    return row < N2KTableSize::DATA_DICTIONARY ? &kN2KDataDictionary[row] : nullptr;
}

std::int32_t LibN2K_ddOffset(const LibN2KDD_s* dd)
{
    if (dd < kN2KDataDictionary || dd >= kN2KDataDictionary + N2KTableSize::DATA_DICTIONARY)
        return 0;
    return kN2KDDOffsets[dd - kN2KDataDictionary];
}

const LibN2KDataType_s* LibN2K_dataType(std::uint32_t dataTypeNumber)
{
    return dataTypeNumber < kN2KDataTypeCount ? &kN2KDataTypes[dataTypeNumber] : nullptr;
}

std::uint32_t LibN2K_ddClass(const LibN2KDD_s* dd)
{
    const LibN2KDataType_s* type = dd ? LibN2K_dataType(dd->dataType) : nullptr;
    return type ? type->typeClass : N2KCLASS_UNDEFINED;
}

const char* LibN2K_manufacturerName(std::uint16_t code)
{
    std::uint32_t lo = 0;
    std::uint32_t hi = N2KTableSize::MANUFACTURERS;
    while (lo != hi) {
        const std::uint32_t mid = (lo + hi) / 2;
        const std::uint16_t key = kN2KManufacturers[mid].code;
        if (code == key)
            return kN2KManufacturers[mid].name;
        if (code > key) {
            if (lo == mid)
                break;
            lo = mid;
        } else {
            if (hi == mid)
                break;
            hi = mid;
        }
    }
    return "Unknown NMEA 2000 Manufacturer ID";
}

const char* LibN2K_industryGroupName(std::uint8_t code)
{
    return code < 8 ? kN2KIndustryGroups[code] : "Illegal Industry Group Code";
}

std::uint8_t LibN2K_versionIndex(std::uint16_t version)
{
    if (version == 0xFFFF)
        return static_cast<std::uint8_t>(kN2KVersions[kN2KVersionCount - 1].versionIndex);
    for (std::uint32_t i = kN2KVersionCount - 1; i >= 1; --i) {
        if (kN2KVersions[i].version == version)
            return static_cast<std::uint8_t>(kN2KVersions[i].versionIndex);
    }
    return static_cast<std::uint8_t>(kN2KVersions[0].versionIndex);
}

namespace {

// Among the candidate rows (in table order), the one of the highest edition not above the
// asked one; the last candidate when every candidate is newer.
template <typename Row, typename Match>
const char* editionName(const Row* rows, std::uint32_t count, std::uint16_t version, Match match)
{
    constexpr std::uint32_t kMaxCandidates = 20;
    const Row* candidates[kMaxCandidates];
    std::uint32_t found = 0;
    for (std::uint32_t i = 0; i < count && found < kMaxCandidates; ++i) {
        if (match(rows[i]))
            candidates[found++] = &rows[i];
    }
    if (found == 0)
        return kUnrecognised;
    const std::uint8_t asked = LibN2K_versionIndex(version);
    const Row* best = nullptr;
    for (std::uint32_t i = 0; i < found; ++i) {
        const Row* r = candidates[i];
        if (r->versionIndex <= asked && (best == nullptr || r->versionIndex > best->versionIndex))
            best = r;
    }
    return (best ? best : candidates[found - 1])->name;
}

} // namespace

const char* LibN2K_deviceClassName(std::uint8_t classCode, std::uint16_t version)
{
    return editionName(kN2KDeviceClasses, N2KTableSize::DEVICE_CLASSES, version,
        [&](const LibN2KDeviceClass_s& r) { return r.classCode == classCode; });
}

const char* LibN2K_deviceFunctionName(std::uint8_t classCode, std::uint8_t functionCode, std::uint16_t version)
{
    return editionName(kN2KDeviceFunctions, N2KTableSize::DEVICE_FUNCTIONS, version,
        [&](const LibN2KDeviceFunction_s& r) { return r.classCode == classCode && r.functionCode == functionCode; });
}

std::vector<std::string> LibN2K_txRateTexts()
{
    std::vector<std::string> texts;
    texts.reserve(kN2KPeriodCount);
    for (std::uint32_t period : kN2KTransmitPeriods) {
        if (period == 0)
            texts.emplace_back("Off");
        else if (period == 65535)
            texts.emplace_back("Non-Periodic");
        else
            texts.push_back(std::to_string(period));
    }
    return texts;
}

void LibN2K_appendFixedText(std::string& out, const std::uint8_t* bytes, std::uint32_t length)
{
    if (length == 0 || bytes == nullptr)
        return;
    while (length > 1 && bytes[length - 1] == 0x20)
        --length;
    for (std::uint32_t i = 0; i < length; ++i) {
        if (bytes[i] == 0 || bytes[i] == 0xFF)
            break;
        out.push_back(static_cast<char>(bytes[i]));
    }
}

std::uint32_t LibN2K_transmitPeriod(std::uint32_t periodIndex)
{
    return periodIndex < kN2KPeriodCount ? kN2KTransmitPeriods[periodIndex] : 0xFFFF;
}
