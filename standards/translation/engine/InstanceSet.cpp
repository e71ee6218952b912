#include "standards/translation/engine/InstanceSet.h"

#include <algorithm>
#include <cstring>

#include "common/errors/QVNErrorCode.h"
#include "standards/database/DBSections.h"
#include "standards/repository/Repository.h"
#include "standards/repository/RepositoryCursor.h"
#include "standards/tables/CN183Lib.h"
#include "standards/tables/LibN2KBinding.h"
#include "standards/translation/decoder/N2KFieldRecord.h"

namespace {

constexpr std::uint32_t kInstancePgnTemperature = 130310;
constexpr std::uint8_t kAnyReference = 0xFF;
// Sentence field record bytes.
constexpr std::uint32_t kSentenceFieldCount = 10;
constexpr std::uint32_t kInstanceFieldUnitRow = 2;
constexpr std::uint32_t kInstanceFieldRepositoryType = 4;
constexpr std::uint32_t kFieldFlags = 7;
constexpr std::uint8_t kFieldUnitsChained = 0x20;
// At most this many rows are followed along a chain of unit rows.
constexpr std::uint32_t kMaxChain = 36;

InstanceKind* kindSlot(InstanceSet* set, std::int32_t kind)
{
    for (std::uint8_t i = 0; i < set->kindCount; ++i)
        if (set->kinds[i].kind == kind)
            return &set->kinds[i];
    if (set->kindCount >= kInstanceSetKinds)
        return nullptr;
    InstanceKind* k = &set->kinds[set->kindCount++];
    std::memset(k, 0, sizeof(*k));
    k->kind = kind;
    k->emissions = 1;
    return k;
}

std::int32_t kindOf(std::uint32_t type)
{
    const LibN2KRepositoryType_s* row = LibN2K_repositoryType(static_cast<int>(type));
    return row != nullptr ? static_cast<std::int32_t>(row->referenceKind) : 0;
}

// Adds the (reference, instance) pairs of the type's usable slots whose reference is wanted
// (255: any); raise tells whether each new pair asks for one more emission.
void addPairs(InstanceKind* k, RepositoryContext* repos, std::uint32_t type, std::uint8_t wanted, bool raise)
{
    RepositoryCursor c;
    if (RepositoryCursor_open(&c, repos, static_cast<std::int32_t>(type), false) != 0)
        return;
    Repos_sweepStale(repos);
    for (RepositoryCursor_rewind(&c); !RepositoryCursor_done(&c); RepositoryCursor_next(&c)) {
        if (c.slot == nullptr || c.slot[REPOS_SLOT_INSTANCE] == kRepositoryFreeInstance
            || !FieldStatus_isUsable(RepositoryCursor_status(&c)))
            continue;
        const std::uint8_t reference = RepositoryCursor_reference(&c);
        const std::uint8_t instance = RepositoryCursor_instance(&c);
        if (wanted != kAnyReference && reference != wanted)
            continue;
        bool present = false;
        for (std::uint8_t i = 0; i < k->pairCount && !present; ++i)
            present = k->references[i] == reference && k->instances[i] == instance;
        if (present || k->pairCount >= kInstanceSetPairs)
            continue;
        k->references[k->pairCount] = reference;
        k->instances[k->pairCount] = instance;
        ++k->pairCount;
        if (raise)
            k->emissions = std::min<std::uint8_t>(static_cast<std::uint8_t>(k->emissions + 1), k->pairCount);
    }
}

void plan(InstanceSet* set)
{
    set->planned = 1;
    for (std::uint8_t i = 0; i < set->kindCount; ++i)
        set->planned = std::max(set->planned, set->kinds[i].emissions);
}

// The kind whose pairs give the instance: the last one with pairs that is not kind 0, or the
// only kind.
const InstanceKind* instanceKind(const InstanceSet* set)
{
    if (set->kindCount == 1)
        return &set->kinds[0];
    for (std::uint8_t i = set->kindCount; i > 0; --i) {
        const InstanceKind* k = &set->kinds[i - 1];
        if (k->pairCount > 0 && k->kind != 0)
            return k;
    }
    return nullptr;
}

} // namespace

void InstanceSet_clear(InstanceSet* set)
{
    std::memset(set, 0, sizeof(*set));
    set->planned = 1;
}

void InstanceSet_fillForPGN(
    InstanceSet* set, RepositoryContext* repos, const DBN2KView* view, const std::uint8_t* record)
{
    InstanceSet_clear(set);
    if (record == nullptr)
        return;
    for (std::uint32_t i = 0; i < record[N2KRecordByte::kFieldCount]; ++i) {
        const std::uint8_t* bytes = N2KSection_fieldOf(view, record, i);
        if (bytes == nullptr)
            break;
        const N2KFieldRecord f = N2KFieldRecord_read(bytes);
        if (f.flags & N2KFIELD_INSTANCE)
            set->keyed = 1;
        if (f.flags & N2KFIELD_KEY_MASK)
            continue;
        InstanceKind* k = kindSlot(set, kindOf(f.type));
        if (k != nullptr)
            addPairs(k, repos, f.type, kAnyReference, true);
    }
    if (set->kindCount > 0)
        set->keyed = 1;
    // Tuples carry their own instances, and water temperature is always the sea's.
    if (N2KRecord_hasRepeatGroup(record) || dbRecordPgn(record) == kInstancePgnTemperature) {
        set->planned = 1;
        set->keyed = 0;
        return;
    }
    plan(set);
}

void InstanceSet_fillForSentence(
    InstanceSet* set, RepositoryContext* repos, const DBN183View* view, const std::uint8_t* record)
{
    InstanceSet_clear(set);
    if (record == nullptr)
        return;
    for (std::uint32_t i = 0; i < record[kSentenceFieldCount]; ++i) {
        const std::uint8_t* field = N183Section_fieldOf(view, record, i);
        if (field == nullptr)
            break;
        const std::uint32_t type = field[kInstanceFieldRepositoryType];
        if (type == 0)
            continue;
        InstanceKind* k = kindSlot(set, kindOf(type));
        if (k == nullptr)
            continue;
        int row = field[kInstanceFieldUnitRow];
        const bool chained = (field[kFieldFlags] & kFieldUnitsChained) != 0;
        for (std::uint32_t step = 0; step < kMaxChain; ++step) {
            const CN183UnitLetter_s* unit = CN183Lib_unitLetter(row);
            const auto wanted = static_cast<std::uint8_t>(unit != nullptr ? unit->reference : kAnyReference);
            addPairs(k, repos, type, wanted, step > 0);
            if (!chained || unit == nullptr || unit->next == 0)
                break;
            row = static_cast<int>(unit->next);
        }
    }
    set->keyed = set->kindCount > 0;
    plan(set);
    // RPM: once per pair of its first kind.
    if (N183Record_isFormatter(record, "RPM") && set->kindCount > 0)
        set->planned = std::max<std::uint8_t>(1, set->kinds[0].pairCount);
}

int InstanceSet_next(InstanceSet* set)
{
    if (set->done >= set->planned)
        return QVN_ERR_TR_NOTHING_TO_SEND;
    for (std::uint8_t i = 0; i < set->kindCount; ++i)
        set->kinds[i].moved = 0;
    const InstanceKind* k = instanceKind(set);
    if (k != nullptr && k->pairCount > 0)
        set->instance = k->instances[k->position];
    ++set->done;
    return 0;
}

void InstanceSet_advance(InstanceSet* set)
{
    for (std::uint8_t i = 0; i < set->kindCount; ++i) {
        InstanceKind* k = &set->kinds[i];
        if (k->position + 1 >= k->pairCount)
            continue;
        ++k->position;
        k->moved = 1;
        if (k->kind != 0) {
            ++k->useCounts[k->position];
            set->instance = k->instances[k->position];
        }
    }
}

std::uint8_t InstanceSet_reference(const InstanceSet* set, std::int32_t kind)
{
    if (kind == 0)
        return 0;
    for (std::uint8_t i = 0; i < set->kindCount; ++i) {
        const InstanceKind* k = &set->kinds[i];
        if (k->kind == kind)
            return k->pairCount > 0 ? k->references[k->position] : kAnyReference;
    }
    return kAnyReference;
}

std::uint8_t InstanceSet_instance(const InstanceSet* set)
{
    return set->instance;
}
