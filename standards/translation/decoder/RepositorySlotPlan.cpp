#include "standards/translation/decoder/RepositorySlotPlan.h"

#include <algorithm>

#include "standards/database/DBSections.h"
#include "standards/repository/Repository.h"
#include "standards/tables/CN183Lib.h"
#include "standards/tables/LibN2KBinding.h"

namespace {

constexpr std::uint32_t kMaxDistinctReferences = 32;
constexpr std::uint32_t kSatellitesInView = 18;
// Field record bytes of the NMEA 0183 section.
constexpr std::uint32_t kFieldUnitRow = 2;
constexpr std::uint32_t kFieldRepositoryType = 4;

std::uint32_t referenceCount(const LibN2KRepositoryType_s* row)
{
    const LibN2KReferenceKind_s* kind = LibN2K_referenceKindRange(static_cast<int>(row->referenceKind));
    return kind != nullptr ? kind->count : 0;
}

// The distinct reference values the section's fields of the type carry through their unit rows.
std::uint32_t distinctReferences(const DBN183View* section, std::uint32_t type)
{
    std::uint8_t seen[kMaxDistinctReferences];
    std::uint32_t count = 0;
    for (std::uint32_t s = 0; s < section->sentences.count; ++s) {
        const std::uint8_t* sentence = N183Section_sentenceAt(section, s);
        if (sentence == nullptr)
            continue;
        for (std::uint32_t f = 0; f < sentence[10]; ++f) {
            const std::uint8_t* field = N183Section_fieldOf(section, sentence, f);
            if (field == nullptr || field[kFieldRepositoryType] != type)
                continue;
            const CN183UnitLetter_s* unit = CN183Lib_unitLetter(field[kFieldUnitRow]);
            const auto reference = static_cast<std::uint8_t>(unit != nullptr ? unit->reference : 0xFF);
            bool known = false;
            for (std::uint32_t i = 0; i < count && !known; ++i)
                known = seen[i] == reference;
            if (!known && count < kMaxDistinctReferences)
                seen[count++] = reference;
        }
    }
    return count;
}

} // namespace

void Repos_planSlotsFrom0183(RepositoryContext* ctx, const DBN183View* section)
{
    Repos_addSlots(ctx, RD_TimeSource, 1);
    Repos_addSlots(ctx, RD_GNSSSystemType, 1);
    Repos_addSlots(ctx, RD_GNSS_SatPRNStatus, kSatellitesInView);
    Repos_addSlots(ctx, RD_GNSSRangeResidualMode, 1);
    Repos_addSlots(ctx, RD_CalculationType, 1);
    if (section == nullptr)
        return;
    for (std::uint32_t type = 1; type < static_cast<std::uint32_t>(kRepositoryHeldTypes); ++type) {
        std::uint32_t n = distinctReferences(section, type);
        if (n == 0)
            continue;
        const LibN2KRepositoryType_s* row = LibN2K_repositoryType(static_cast<int>(type));
        if (row != nullptr) {
            n = std::max<std::uint32_t>(n, row->instances);
            n = std::max(n, referenceCount(row));
        }
        Repos_addSlots(ctx, static_cast<std::int32_t>(type), static_cast<std::int32_t>(n));
    }
}

void Repos_planSlotsDefault(RepositoryContext* ctx)
{
    for (int type = 0; type < kRepositoryHeldTypes; ++type) {
        const LibN2KRepositoryType_s* row = LibN2K_repositoryType(type);
        if (row == nullptr)
            continue;
        std::uint32_t slots = row->instances;
        const std::uint32_t references = row->referenceKind != 0 ? referenceCount(row) : 0;
        if (references > 0)
            slots = row->instances < 2 ? 2 * references : slots + 2 * references;
        Repos_addSlots(ctx, type, static_cast<std::int32_t>(slots));
    }
}
