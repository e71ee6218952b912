#include "runtime/support/GatewayPgnLists.h"

#include <algorithm>
#include <optional>

namespace {

using Bytes = GatewayPgnLists::Bytes;

void putLE(Bytes& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint32_t readLE(const Bytes& in, std::size_t at, int bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= std::uint32_t { in[at + i] } << (8 * i);
    return value;
}

// The PGNs the gateway supports, each with the receive mask and the transmit settings it
// starts with.
struct SupportedPgn {
    std::uint32_t pgn;
    std::uint8_t receiveMask;
    std::uint8_t priority;
    std::uint16_t rate;
};
constexpr SupportedPgn kSupportedPgns[] = {
    { 59392, 1, 6, 0 },
    { 59904, 1, 6, 0 },
    { 60928, 1, 6, 0 },
    { 126996, 1, 6, 0 },
    { 126998, 1, 6, 0 },
    { 127250, 1, 2, 100 },
    { 128267, 1, 3, 1000 },
    { 129025, 1, 2, 100 },
    { 130306, 1, 2, 100 },
};

// Every list answer is one transfer with its own id, in one message (or two for the transmit
// list), with the structure variants the host expects.
constexpr std::uint8_t kTransferId = 7;
constexpr std::uint32_t kSupportedVariant = 0x1100;
constexpr std::uint32_t kReceiveVariant = 0x1101;
constexpr std::uint32_t kTransmitVariant = 0x1102;
constexpr std::uint32_t kTransmitBitsVariant = 0x1103;
constexpr std::uint16_t kNmea2000Version = 2100;
// The transmit enable bits: one per supported PGN index, on data page 0.
constexpr std::size_t kEnableBitBytes = 4;

// A configuration database image: a database header (type, size, count, flags), then blocks
// (key, size, entry count, flags; an entry index behind the header when flags bit 1 is set).
// The NMEA 2000 PGN block holds one 16-byte entry per enabled PGN: PGN at 0, flags at 13 (bit 7
// transmit, bit 6 receive, bits 0-2 priority), transmit period at 14.
constexpr std::uint32_t kFirstDatabaseType = 0x10001;
constexpr std::uint32_t kLastDatabaseType = 0x10003;
constexpr std::uint32_t kPgnBlock = 0x10702;
constexpr std::size_t kHeaderBytes = 16;
constexpr std::size_t kPgnEntryBytes = 16;
constexpr std::uint32_t kIndexedBlock = 2;

struct DatabasePgn {
    std::uint32_t pgn;
    std::uint8_t flags;
    std::uint16_t period;
};

// The entries of the image's PGN block; none when the image holds no database or no such block.
std::optional<std::vector<DatabasePgn>> databasePgns(const Bytes& image)
{
    if (image.size() < kHeaderBytes)
        return std::nullopt;
    const std::uint32_t type = readLE(image, 0, 4);
    if (type < kFirstDatabaseType || type > kLastDatabaseType)
        return std::nullopt;
    const std::size_t end = std::min<std::size_t>(readLE(image, 4, 4), image.size());
    std::size_t block = kHeaderBytes;
    while (block + kHeaderBytes <= end) {
        const std::uint32_t size = readLE(image, block + 4, 4);
        if (size < kHeaderBytes || size > end - block)
            return std::nullopt;
        if (readLE(image, block, 4) == kPgnBlock) {
            const std::size_t count = readLE(image, block + 8, 4);
            const std::size_t blockEnd = block + size;
            std::size_t entry = block + kHeaderBytes;
            if (readLE(image, block + 12, 4) & kIndexedBlock)
                entry += ((count + 1) & ~std::size_t { 1 }) * 2;
            if (entry > blockEnd || count > (blockEnd - entry) / kPgnEntryBytes)
                return std::nullopt;
            std::vector<DatabasePgn> pgns;
            for (std::size_t i = 0; i < count; ++i, entry += kPgnEntryBytes)
                pgns.push_back({ readLE(image, entry, 4), image[entry + 13],
                    static_cast<std::uint16_t>(readLE(image, entry + 14, 2)) });
            return pgns;
        }
        block += size;
    }
    return std::nullopt;
}

} // namespace

GatewayPgnLists::GatewayPgnLists()
{
    for (const SupportedPgn& supported : kSupportedPgns)
        m_entries.push_back({ supported.pgn, true, supported.receiveMask, true, supported.priority, supported.rate });
}

GatewayPgnLists::Entry* GatewayPgnLists::find(std::uint32_t pgn)
{
    const auto found
        = std::find_if(m_entries.begin(), m_entries.end(), [pgn](const Entry& entry) { return entry.pgn == pgn; });
    return found == m_entries.end() ? nullptr : &*found;
}

GatewayPgnLists::Bytes GatewayPgnLists::supportedList() const
{
    std::lock_guard lock(m_mutex);
    const auto count = static_cast<std::uint8_t>(m_entries.size());
    Bytes p { kTransferId };
    putLE(p, kSupportedVariant, 4);
    putLE(p, kNmea2000Version, 2);
    p.insert(p.end(), { count, 0, count });
    for (std::uint8_t i = 0; i < count; ++i) {
        p.push_back(i);
        putLE(p, m_entries[i].pgn, 3);
    }
    return p;
}

GatewayPgnLists::Bytes GatewayPgnLists::receiveList() const
{
    std::lock_guard lock(m_mutex);
    Bytes pairs;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].receive)
            pairs.insert(pairs.end(), { static_cast<std::uint8_t>(i), m_entries[i].receiveMask });
    const auto count = static_cast<std::uint8_t>(pairs.size() / 2);
    Bytes p { kTransferId };
    putLE(p, kReceiveVariant, 4);
    p.insert(p.end(), { count, 0, count });
    p.insert(p.end(), pairs.begin(), pairs.end());
    return p;
}

std::vector<GatewayPgnLists::Bytes> GatewayPgnLists::transmitList() const
{
    std::lock_guard lock(m_mutex);
    Bytes triples;
    Bytes bits(kEnableBitBytes, 0);
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (!m_entries[i].transmit)
            continue;
        triples.insert(triples.end(), { static_cast<std::uint8_t>(i), m_entries[i].priority });
        putLE(triples, m_entries[i].rate, 2);
        bits[i / 8] = static_cast<std::uint8_t>(bits[i / 8] | 1u << (i % 8));
    }
    const auto count = static_cast<std::uint8_t>(triples.size() / 4);
    Bytes entries { kTransferId };
    putLE(entries, kTransmitVariant, 4);
    entries.insert(entries.end(), { count, 0, count });
    entries.insert(entries.end(), triples.begin(), triples.end());
    Bytes enableBits { kTransferId };
    putLE(enableBits, kTransmitBitsVariant, 4);
    enableBits.push_back(static_cast<std::uint8_t>(bits.size()));
    enableBits.insert(enableBits.end(), bits.begin(), bits.end());
    enableBits.push_back(0); // nothing on data page 1
    return { entries, enableBits };
}

bool GatewayPgnLists::receiveEnable(const Bytes& request, Bytes& answer)
{
    std::lock_guard lock(m_mutex);
    Entry* entry = request.size() >= 4 ? find(readLE(request, 0, 4)) : nullptr;
    if (entry == nullptr)
        return false;
    if (request.size() >= 5)
        entry->receive = request[4] != 0;
    // The mask may be left out of a set: the one the PGN has stays.
    if (request.size() >= 9)
        entry->receiveMask = static_cast<std::uint8_t>(readLE(request, 5, 4));
    answer.clear();
    putLE(answer, entry->pgn, 4);
    answer.push_back(entry->receive ? 1 : 0);
    putLE(answer, entry->receiveMask, 4);
    return true;
}

bool GatewayPgnLists::transmitEnable(const Bytes& request, Bytes& answer)
{
    std::lock_guard lock(m_mutex);
    Entry* entry = request.size() >= 4 ? find(readLE(request, 0, 4)) : nullptr;
    if (entry == nullptr)
        return false;
    if (request.size() >= 9) {
        entry->transmit = request[4] != 0;
        // The list carries a rate of 16 bits: a longer one is not periodic.
        entry->rate = static_cast<std::uint16_t>(std::min<std::uint32_t>(readLE(request, 5, 4), 0xFFFF));
    }
    answer.clear();
    putLE(answer, entry->pgn, 4);
    answer.push_back(entry->transmit ? 1 : 0);
    putLE(answer, entry->rate, 4);
    putLE(answer, 0, 4); // transmit timeout: none
    answer.push_back(entry->priority);
    return true;
}

bool GatewayPgnLists::takeDatabase(const Bytes& image)
{
    const std::optional<std::vector<DatabasePgn>> pgns = databasePgns(image);
    if (!pgns)
        return false;
    std::lock_guard lock(m_mutex);
    for (Entry& entry : m_entries) {
        const auto found = std::find_if(
            pgns->begin(), pgns->end(), [&entry](const DatabasePgn& pgn) { return pgn.pgn == entry.pgn; });
        entry.receive = found != pgns->end() && (found->flags & 0x40) != 0;
        entry.transmit = found != pgns->end() && (found->flags & 0x80) != 0;
        if (found != pgns->end()) {
            entry.priority = found->flags & 0x07;
            entry.rate = found->period;
        }
    }
    return true;
}
