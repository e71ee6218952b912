/*
 * Keeps the latest value per type, reference and instance in one heap block of slots and decides
 * which source may overwrite which. A store passes the tracker, the hooks, conversion and the
 * store rule before a cursor writes the slot; a fetch finds the slot the same way and rebuilds the
 * number. Slot counts must be complete before Repos_allocate, which fixes the offsets. Doubled
 * types on channel 1 are stored into a shadow set, which ordinary lookups see after
 * Repos_commitShadow.
 */
#include "standards/repository/Repository.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/errors/QVNErrorCode.h"
#include "common/ticks/TickCounter.h"
#include "standards/repository/DateTimeTracker.h"
#include "standards/tables/FieldBits.h"
#include "standards/tables/LibN2K.h"
#include "standards/tables/LibN2KBinding.h"

namespace {

constexpr std::uint32_t kSpareBytes = 10;
constexpr std::uint32_t kDatumTimeoutUnits = 120;
constexpr std::uint32_t kTimeoutUnits = 40;

// Slot stamps hold the coarse count's low 8 bits. Sweeping at least this often (in coarse
// units) while the repository is used keeps every stamp's age readable...
constexpr std::uint32_t kSweepInterval = 16;
// ...and a repository left alone for this long has nothing but timed-out values: a slot
// stored since the last sweep is at least this minus the sweep interval old, which is more
// than the longest timeout.
constexpr std::uint32_t kAllStaleGap = 256 - kDatumTimeoutUnits;

const LibN2KRepositoryType_s* typeRow(std::int32_t type)
{
    return LibN2K_repositoryType(type);
}

bool isDoubled(const RepositoryContext* ctx, const LibN2KRepositoryType_s* row)
{
    return ctx->shadowing && row && (LibN2K_repositoryFlags(*row) & N2KREPO_DOUBLED);
}

// Must agree with the slot size RepositoryCursor_open computes, since both walk the same block: a
// 4-byte value takes 9 bytes.
std::uint32_t slotSize(const LibN2KRepositoryType_s* row)
{
    return static_cast<std::uint32_t>(row->valueSize) + REPOS_SLOT_VALUE;
}

// Slots of a type in storage order: the primary set, then the shadow set when kept.
std::uint32_t storedSlots(const RepositoryContext* ctx, std::int32_t type)
{
    const std::uint32_t count = ctx->slotCounts[type];
    return isDoubled(ctx, typeRow(type)) ? 2 * count : count;
}

// Key and value bytes stay, so the slot is still found by its reference and instance. Clearing the
// source ends the old holder's priority, and takesSlot then accepts the next store from any
// source.
void timeOut(std::uint8_t* s)
{
    s[REPOS_SLOT_STATUS] = static_cast<std::uint8_t>((s[REPOS_SLOT_STATUS] & 0xF0) | FIELD_TIME_OUT);
    s[REPOS_SLOT_SOURCE] = kRepositorySourceNone;
}

bool usableSlot(const std::uint8_t* s)
{
    return s[REPOS_SLOT_INSTANCE] != kRepositoryFreeInstance && FieldStatus_isUsable(s[REPOS_SLOT_STATUS] & 0x0F);
}

// The store rule: may a value of this status from this source replace what the slot holds?
bool takesSlot(RepositoryContext* ctx, const std::uint8_t* s, std::int32_t type, std::uint8_t reference,
    std::uint8_t instance, std::int32_t newStatus, std::uint8_t source)
{
    // With a usable value held by source 20, a usable value from 10 takes the slot and one from 30
    // does not. Source 20 may refresh it, even with an unusable status, unless the store is a
    // repeat.
    const std::uint8_t holder = s[REPOS_SLOT_SOURCE];
    const bool storedUnusable = !FieldStatus_isUsable(s[REPOS_SLOT_STATUS] & 0x0F);
    // Only the key of the last accepted store is remembered, so accepting a store for another key
    // in between ends the repeat.
    const bool repeat = type == ctx->lastType && reference == ctx->lastReference && instance == ctx->lastInstance
        && ctx->cycleCounter != ctx->cycleSnapshot;
    if (holder == kRepositorySourceNone)
        return true;
    if (FieldStatus_isUsable(newStatus) && (source < holder || storedUnusable))
        return true;
    return source == holder && (storedUnusable || !repeat);
}

// Finds the slot a store goes to and applies the store rule; the cursor keeps the slot only
// when the store may take it.
void openForStore(RepositoryContext* ctx, RepositoryCursor* c, std::int32_t type, std::uint8_t reference,
    std::uint8_t instance, std::int32_t newStatus, std::uint8_t source)
{
    // A failed open or find leaves the slot null and its code in c->error.
    if (RepositoryCursor_open(c, ctx, type, isDoubled(ctx, typeRow(type))) != 0)
        return;
    if (!RepositoryCursor_find(c, reference, instance, true))
        return;
    if (takesSlot(ctx, c->slot, type, reference, instance, newStatus, source)) {
        ctx->lastType = type;
        ctx->lastReference = reference;
        ctx->lastInstance = instance;
    } else {
        c->slot = nullptr; // lost on priority: nothing written, no error
    }
}

// Lays the value out low byte first, cut to the type's size: in a 2-byte type 0x1234 becomes 34 12
// and -2 becomes FE FF. Exponent and multiplier are not stored; Repos_fetch takes them from the
// dictionary.
void writeValue(
    RepositoryCursor* c, const FieldValue* v, std::uint8_t source, std::uint8_t instance, std::uint8_t reference)
{
    std::uint8_t bytes[8];
    const std::uint64_t raw = static_cast<std::uint64_t>(v->value);
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<std::uint8_t>(raw >> (8 * i));
    const std::uint32_t n = c->valueSize < 8 ? c->valueSize : 8;
    RepositoryCursor_write(c, bytes, n, static_cast<std::uint8_t>(v->status & 0x0F), source, instance, reference);
}

// The three characters of a datum code, or false when it is not usable.
bool datumCode(RepositoryContext* ctx, std::int32_t type, char code[3])
{
    FieldValue v;
    if (Repos_fetch(ctx, type, 0, 0, false, &v) != 0 || !FieldValue_isUsable(&v))
        return false;
    // The first character is in the lowest byte, so W84 arrives as 0x343857.
    for (int i = 0; i < 3; ++i)
        code[i] = static_cast<char>(static_cast<std::uint64_t>(v.value) >> (8 * i));
    return true;
}

bool isWgs84(const char code[3])
{
    return std::memcmp(code, "W84", 3) == 0;
}

bool printable(char c)
{
    return c >= 0x20 && c <= 0x7A;
}

// Positions received in a local datum are moved to WGS-84 by the datum's offsets.
void correctDatum(RepositoryContext* ctx, std::int32_t type, FieldValue* v)
{
    if (Repos_datumState(ctx) != 1)
        return;
    FieldValue delta;
    switch (type) {
    case RD_LatitudeWGS84:
        // A failed lookup skips the shift, but the range limit below still applies.
        if (Repos_fetch(ctx, RD_DatumLatitudeDelta, 0, 0, false, &delta) == 0)
            FieldValue_subtract(v, &delta);
        FieldValue_clamp(v, -90, 90);
        break;
    case RD_LongitudeWGS84:
        if (Repos_fetch(ctx, RD_DatumLongitudeDelta, 0, 0, false, &delta) == 0)
            FieldValue_subtract(v, &delta);
        FieldValue_wrap(v, -180, 180);
        break;
    case RD_AltitudeWGS84:
        if (Repos_fetch(ctx, RD_DatumAltitudeDelta, 0, 0, false, &delta) == 0)
            FieldValue_subtract(v, &delta);
        break;
    default:
        break;
    }
}

// Runs before the main value is converted and may change v in place. It can call Repos_store again
// for a companion type; the nesting ends there, because the companion types have no case here.
void runStoreHooks(RepositoryContext* ctx, std::int32_t type, std::uint8_t reference, FieldValue* v)
{
    switch (type) {
    case RD_AltitudeWGS84:
    case RD_LatitudeWGS84:
    case RD_LongitudeWGS84:
        if (ctx->channel == 1)
            correctDatum(ctx, type, v);
        break;
    case RD_HeadingSensor:
        // Supplies a mode only while no valid one is held, so the default is stored again once an
        // earlier one has timed out.
        if (reference == 0 && ctx->channel == 0 && Repos_status(ctx, RD_HeadingPosMode, 0, 0) != FIELD_VALID) {
            FieldValue mode { 0, 0, 1, FIELD_VALID };
            if (!FieldValue_isUsable(v)) {
                mode.value = 15;
                mode.status = FIELD_NOT_AVAILABLE;
            }
            Repos_store(ctx, RD_HeadingPosMode, 0, 0, &mode, kRepositorySourceSelf);
        }
        break;
    case RD_SpeedWaterLongitudinal:
        // The copy is passed on before v is converted for its own type; the nested store converts
        // it for RD_SpeedWaterReferenced.
        if (FieldValue_isUsable(v) && Repos_status(ctx, RD_SpeedWaterReferenced, kNoReference, 0) != FIELD_VALID)
            Repos_store(ctx, RD_SpeedWaterReferenced, kNoReference, 0, v, kRepositorySourceSelf);
        break;
    default:
        break;
    }
}

} // namespace

// Overwrites the storage pointer without freeing it, so a context that already holds a block must
// go through Repos_free instead.
void Repos_init(RepositoryContext* ctx)
{
    std::memset(ctx, 0, sizeof(*ctx));
    ctx->channel = kRepositoryNoChannel;
    ctx->typeCount = kRepositoryHeldTypes;
}

// Calls add up, and the sum stops at 255 because counts are 8 bits wide: 250 plus 10 gives 255. A
// count raised after Repos_allocate would make slot walks run past the type's bytes.
void Repos_addSlots(RepositoryContext* ctx, std::int32_t type, std::int32_t count)
{
    if (type < 0 || type >= kRepositoryHeldTypes || count <= 0)
        return;
    const std::int32_t total = ctx->slotCounts[type] + count;
    ctx->slotCounts[type] = static_cast<std::uint8_t>(total > 255 ? 255 : total);
}

int Repos_allocate(RepositoryContext* ctx, std::int32_t channel)
{
    if (channel >= 0 && channel < 6)
        ctx->channel = channel;
    // Must be set before the layout loop, where isDoubled reads it to reserve the second set.
    ctx->shadowing = ctx->channel == 1;
    std::free(ctx->storage);
    ctx->storage = nullptr;
    ctx->storageLength = 0;
    std::uint32_t offset = 1; // byte 0 belongs to no slot
    for (std::int32_t t = 0; t < kRepositoryHeldTypes; ++t) {
        if (offset > 0xFFFF)
            return QVN_ERR_REPOS_NO_STORAGE; // beyond what the 16-bit offsets can address
        ctx->slotOffsets[t] = static_cast<std::uint16_t>(offset);
        const LibN2KRepositoryType_s* row = typeRow(t);
        if (ctx->slotCounts[t] == 0 || row == nullptr)
            continue;
        // Three slots of a 4-byte type take 27 bytes, or 54 when doubled; placed at offset 1, they
        // put the next type at 55.
        const std::uint32_t bytes = ctx->slotCounts[t] * slotSize(row);
        offset += bytes;
        if (isDoubled(ctx, row))
            offset += bytes;
    }
    const std::uint32_t length = offset + kSpareBytes;
    auto* block = static_cast<std::uint8_t*>(std::malloc(length));
    if (block == nullptr)
        return QVN_ERR_REPOS_NO_STORAGE;
    std::memset(block, 0xFF, length);
    ctx->storage = block;
    ctx->storageLength = length;
    // Starts the sweep clock with the empty block; left at 0, it could make the first sweep see a
    // long gap and time out fresh values.
    ctx->lastSweep = secondCount();
    return QVN_SUCCESS;
}

void Repos_clearAll(RepositoryContext* ctx)
{
    if (ctx->storage != nullptr)
        std::memset(ctx->storage, 0xFF, ctx->storageLength);
}

void Repos_free(RepositoryContext* ctx)
{
    std::free(ctx->storage);
    Repos_init(ctx);
}

// The pointer is kept, not owned: the tracker must outlive its use here, and null turns tracking
// off.
void Repos_setTracker(RepositoryContext* ctx, DateTimeTracker* tracker)
{
    ctx->tracker = tracker;
}

// Covers primary and shadow sets alike, whereas RepositoryCursor_find checks only the set it
// searches.
void Repos_sweepStale(RepositoryContext* ctx)
{
    if (ctx->storage == nullptr)
        return;
    const std::uint32_t now = secondCount();
    const std::uint32_t gap = now - ctx->lastSweep;
    if (gap < kSweepInterval)
        return;
    ctx->lastSweep = now;
    for (std::int32_t t = 0; t < kRepositoryHeldTypes; ++t) {
        const LibN2KRepositoryType_s* row = typeRow(t);
        if (row == nullptr || ctx->slotCounts[t] == 0)
            continue;
        const std::uint32_t timeout = Repos_timeoutUnits(t);
        std::uint8_t* s = ctx->storage + ctx->slotOffsets[t];
        const std::uint32_t count = storedSlots(ctx, t);
        for (std::uint32_t i = 0; i < count; ++i, s += slotSize(row)) {
            if (!usableSlot(s))
                continue;
            const std::uint8_t age = static_cast<std::uint8_t>(now - s[REPOS_SLOT_SECONDS]);
            // A slot kept by the last sweep was at most 119 units old, and a gap below 136 adds at
            // most 135, so the sum of 254 still fits in 8 bits. From 136 on the age may have
            // wrapped and is not relied on; a value stored up to 15 units after the last sweep is
            // then at least 121 old.
            if (gap >= kAllStaleGap || age >= timeout)
                timeOut(s);
        }
    }
}

// The tracker is fed first, so it also sees values that later lose on priority or find no slot.
// Hooks and conversion work on a copy, leaving the caller's value as it was.
int Repos_store(RepositoryContext* ctx, std::uint32_t type, std::uint8_t reference, std::uint8_t instance,
    const FieldValue* value, std::uint8_t source)
{
    const std::int32_t t = static_cast<std::int32_t>(type);
    if (ctx->tracker != nullptr)
        DateTimeTracker_update(ctx->tracker, ctx->channel, t, value);
    if (t == RD_NONE)
        return QVN_SUCCESS;
    FieldValue v = *value;
    runStoreHooks(ctx, t, reference, &v);
    const LibN2KDD_s* dd = LibN2K_ddOfRepositoryType(typeRow(t));
    // Slots hold the bare integer and Repos_fetch attaches the dictionary's exponent and
    // multiplier, so the value must be in that resolution before it is written.
    if (FieldValue_isUsable(&v) && dd != nullptr) {
        if (LibN2K_ddClass(dd) == N2KCLASS_SIGNED || v.value >= 0) {
            FieldValue_setResolution(&v, dd->decimalExponent, static_cast<std::int8_t>(dd->multiplier));
            FieldValue_clampToType(&v, dd->dataType);
        } else {
            v.status = FIELD_SIGN_ERROR; // a negative value for an unsigned type
        }
    }
    RepositoryCursor c;
    // Comes after conversion, because the sign check may have changed the status that the store
    // rule judges.
    openForStore(ctx, &c, t, reference, instance, v.status, source);
    if (c.slot == nullptr)
        return c.error;
    writeValue(&c, &v, source, instance, reference);
    return QVN_SUCCESS;
}

// A fetch can change storage, since the find step times out stale slots before the status is read.
int Repos_fetch(RepositoryContext* ctx, std::int32_t type, std::uint8_t reference, std::uint8_t instance, bool shadow,
    FieldValue* out)
{
    out->status = FIELD_ERROR;
    RepositoryCursor c;
    if (RepositoryCursor_open(&c, ctx, type, shadow) != 0)
        return c.error;
    if (!RepositoryCursor_find(&c, reference, instance, false))
        return c.error;
    const LibN2KRepositoryType_s* row = c.typeRow;
    const LibN2KDD_s* dd = LibN2K_ddOfRepositoryType(row);
    const LibN2KDataType_s* dataType = dd ? LibN2K_dataType(dd->dataType) : nullptr;
    const bool isSigned = dataType && dataType->typeClass == N2KCLASS_SIGNED;
    const std::uint32_t typeBytes = dataType ? dataType->bytes : 0;
    out->decimalExponent = dd ? dd->decimalExponent : 0;
    out->multiplier = dd ? static_cast<std::int8_t>(dd->multiplier) : 1;
    out->status = c.slot[REPOS_SLOT_STATUS] & 0x0F;
    if (FieldStatus_isUsable(out->status)) {
        std::uint64_t raw = 0;
        const std::uint32_t n = c.valueSize < 8 ? c.valueSize : 8;
        for (std::uint32_t i = 0; i < n; ++i)
            raw |= static_cast<std::uint64_t>(c.slot[REPOS_SLOT_VALUE + i]) << (8 * i);
        out->value = static_cast<std::int64_t>(raw);
        // FE FF in a 2-byte signed type was assembled as 65534 and becomes -2 here.
        if (isSigned && typeBytes > 0)
            out->value = signExtendBytes(out->value, typeBytes);
    } else if (LibN2K_repositoryFlags(*row) & N2KREPO_ZERO_FILL) {
        out->value = 0;
    } else {
        // All ones; for a signed type the low bytes then hold its not-available code.
        std::uint64_t raw = ~0ULL;
        // For a 2-byte type this clears 0x8000, so the low bytes read 0x7FFF.
        if (isSigned && typeBytes > 0 && typeBytes <= 8)
            raw &= ~(0x80ULL << (8 * (typeBytes - 1)));
        out->value = static_cast<std::int64_t>(raw);
    }
    // Applies only when the slot was found. Repos_status has no such substitution and reports the
    // stored status.
    if (type == RD_GNSSIntegrity && !FieldValue_isUsable(out)) {
        out->value = 0;
        out->status = FIELD_VALID;
    }
    return QVN_SUCCESS;
}

std::uint8_t Repos_status(RepositoryContext* ctx, std::int32_t type, std::uint8_t reference, std::uint8_t instance)
{
    RepositoryCursor c;
    if (RepositoryCursor_open(&c, ctx, type, false) != 0 || !RepositoryCursor_find(&c, reference, instance, false))
        return FIELD_BAD_STATUS_ACCESS;
    return RepositoryCursor_status(&c);
}

// Counts a hundred per coarse unit: a stamp of 250 and a current low byte of 3 are 9 units apart,
// giving 900. The result is 25500 when no slot is found or the status lies above
// FIELD_NOT_AVAILABLE.
std::uint32_t Repos_ageTimes100(
    RepositoryContext* ctx, std::int32_t type, std::uint8_t reference, std::uint8_t instance)
{
    constexpr std::uint32_t kNoAge = 25500;
    RepositoryCursor c;
    if (RepositoryCursor_open(&c, ctx, type, false) != 0 || !RepositoryCursor_find(&c, reference, instance, false))
        return kNoAge;
    if (RepositoryCursor_status(&c) > FIELD_NOT_AVAILABLE)
        return kNoAge;
    const std::uint8_t age = static_cast<std::uint8_t>(secondCount() - RepositoryCursor_storedSeconds(&c));
    return age * 100u;
}

// Rekeys a primary slot without touching its value, stamp or source; 0xFF frees it.
void Repos_setInstance(
    RepositoryContext* ctx, std::int32_t type, std::uint8_t reference, std::uint8_t instance, std::uint8_t newInstance)
{
    RepositoryCursor c;
    if (RepositoryCursor_open(&c, ctx, type, false) == 0 && RepositoryCursor_find(&c, reference, instance, false))
        RepositoryCursor_setInstance(&c, newInstance);
}

// Changes one bit and keeps the others: 0x05 with bit 1 set becomes 0x07. The store carries source
// none, so a slot whose usable value belongs to another source stays unchanged.
void Repos_setBit(RepositoryContext* ctx, std::int32_t type, std::uint8_t instance, std::uint32_t bit, bool on)
{
    if (bit >= 32)
        return;
    RepositoryCursor c;
    openForStore(ctx, &c, type, 0, instance, FIELD_VALID, kRepositorySourceNone);
    if (c.slot == nullptr)
        return;
    std::uint32_t word = 0;
    // A free, reclaimed or timed-out slot starts from 0, so bits of an old value or another
    // instance do not carry over.
    if (FieldStatus_isUsable(c.slot[REPOS_SLOT_STATUS] & 0x0F) && c.slot[REPOS_SLOT_INSTANCE] == instance) {
        const std::uint32_t n = c.valueSize < 4 ? c.valueSize : 4;
        for (std::uint32_t i = 0; i < n; ++i)
            word |= static_cast<std::uint32_t>(c.slot[REPOS_SLOT_VALUE + i]) << (8 * i);
    }
    word = on ? (word | (1u << bit)) : (word & ~(1u << bit));
    const FieldValue v { static_cast<std::int64_t>(word), 0, 1, FIELD_VALID };
    writeValue(&c, &v, kRepositorySourceNone, instance, 0);
}

// Values, stamps and sources stay, and free slots stay free because their instance byte is
// untouched. Shadow slots are marked too, so a later commit does not bring the old status back.
void Repos_markNoData(RepositoryContext* ctx, std::int32_t type)
{
    if (ctx->storage == nullptr || type < 0 || type >= kRepositoryHeldTypes || typeRow(type) == nullptr)
        return;
    std::uint8_t* s = ctx->storage + ctx->slotOffsets[type];
    const std::uint32_t size = slotSize(typeRow(type));
    const std::uint32_t count = storedSlots(ctx, type);
    for (std::uint32_t i = 0; i < count; ++i, s += size)
        s[REPOS_SLOT_STATUS] = static_cast<std::uint8_t>((s[REPOS_SLOT_STATUS] & 0xF0) | FIELD_NO_DATA_YET);
}

// The shadow set lies right behind the primary one, so one copy publishes it, headers included,
// and the original stamps and sources survive. The shadow set is not cleared; the next call
// publishes whatever it still holds.
void Repos_commitShadow(RepositoryContext* ctx, std::int32_t type)
{
    if (ctx->storage == nullptr || type < 0 || type >= kRepositoryHeldTypes || !isDoubled(ctx, typeRow(type)))
        return;
    std::uint8_t* primary = ctx->storage + ctx->slotOffsets[type];
    const std::uint32_t bytes = ctx->slotCounts[type] * slotSize(typeRow(type));
    std::memcpy(primary, primary + bytes, bytes);
}

// No store under RD_NONE reaches the store rule, so the first store of a cycle is not a repeat.
// Repeats are then refused until Repos_markCycle makes counter and snapshot equal again.
void Repos_beginCycle(RepositoryContext* ctx)
{
    ++ctx->cycleCounter;
    ctx->lastType = RD_NONE;
    ctx->lastInstance = 0xFF;
}

void Repos_markCycle(RepositoryContext* ctx)
{
    ctx->cycleSnapshot = ctx->cycleCounter;
}

// Relies on the datum types having consecutive numbers. A timeout longer than kDatumTimeoutUnits
// would break the reasoning behind kAllStaleGap.
std::uint32_t Repos_timeoutUnits(std::int32_t type)
{
    return (type >= RD_DatumAltitudeDelta && type <= RD_DatumReferenceCode) ? kDatumTimeoutUnits : kTimeoutUnits;
}

// Local W72 with reference W84 gives 1; W72 for both gives -1. A code that is not usable gives 0,
// so positions are then left as received.
int Repos_datumState(RepositoryContext* ctx)
{
    char local[3];
    char reference[3];
    if (!datumCode(ctx, RD_DatumLocalCode, local) || !datumCode(ctx, RD_DatumReferenceCode, reference))
        return 0;
    if (isWgs84(local) || !printable(local[0]))
        return 0;
    return isWgs84(reference) ? 1 : -1;
}

// With exponent -2, the number 3.75 becomes 375 for multiplier 1, 75 for 5 and 750 for -2. A type
// without a dictionary entry uses exponent 0 and multiplier 1.
void repositoryScaleValue(FieldValue* out, std::int32_t type, double number)
{
    const LibN2KDD_s* dd = LibN2K_ddOfRepositoryType(typeRow(type));
    const int e = dd ? dd->decimalExponent : 0;
    const int m = dd ? static_cast<std::int8_t>(dd->multiplier) : 1;
    double x = e < 0 ? number * std::pow(10.0, -e) : number / std::pow(10.0, e);
    if (m < 0)
        x *= -m;
    else if (m != 0)
        x /= m;
    // The cast drops the fraction instead of rounding: 37.5 becomes 37.
    out->value = static_cast<std::int64_t>(x);
    out->decimalExponent = static_cast<std::int8_t>(e);
    out->multiplier = static_cast<std::int8_t>(m);
    out->status = FIELD_VALID;
}
