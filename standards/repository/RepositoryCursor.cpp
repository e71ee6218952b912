/*
 * Gives access to the slots of one repository type, either by key or by walking them in storage
 * order. Opening comes first and picks the type and the primary or shadow set; a find or a step
 * then selects the slot that the getters, reads and writes work on. Reads and writes share one
 * position inside the slot. Finding a slot also times out stale ones, so even a lookup may modify
 * storage.
 */
#include "standards/repository/RepositoryCursor.h"

#include <cstring>

#include "common/errors/QVNErrorCode.h"
#include "common/ticks/TickCounter.h"
#include "standards/repository/Repository.h"
#include "standards/tables/FieldValue.h"
#include "standards/tables/LibN2KBinding.h"

namespace {

std::uint8_t fillByte(const RepositoryCursor* c)
{
    return (c->typeRow && (LibN2K_repositoryFlags(*c->typeRow) & N2KREPO_ZERO_FILL)) ? 0x00 : 0xFF;
}

// Kind 0 means the type is keyed by instance alone, and the stored reference is ignored.
bool hasKind(const RepositoryCursor* c)
{
    return c->typeRow && c->typeRow->referenceKind != 0;
}

std::uint8_t* slotAt(const RepositoryCursor* c, std::uint32_t i)
{
    return c->firstSlot + static_cast<std::size_t>(i) * c->slotSize;
}

} // namespace

// Fails only for a bad type. Without storage or slots it still returns 0 with a null slot, and
// RepositoryCursor_find reports the error.
int RepositoryCursor_open(RepositoryCursor* c, RepositoryContext* ctx, std::int32_t type, bool shadow)
{
    std::memset(c, 0, sizeof(*c));
    c->context = ctx;
    c->type = type;
    c->readPosition = REPOS_SLOT_VALUE;
    if (type == RD_NONE) {
        c->error = QVN_ERR_REPOS_TYPE_NONE;
        return c->error;
    }
    c->typeRow = LibN2K_repositoryType(type);
    if (type < 0 || type >= ctx->typeCount || c->typeRow == nullptr) {
        c->typeRow = nullptr;
        c->error = QVN_ERR_REPOS_TYPE_UNKNOWN;
        return c->error;
    }
    c->valueSize = c->typeRow->valueSize;
    // Kept in 8 bits, so a value can be at most 250 bytes long.
    c->slotSize = static_cast<std::uint8_t>(c->valueSize + REPOS_SLOT_VALUE);
    c->slotCount = ctx->slotCounts[type];
    if (ctx->storage != nullptr && c->slotCount > 0) {
        c->firstSlot = ctx->storage + ctx->slotOffsets[type];
        if (shadow && ctx->shadowing && (LibN2K_repositoryFlags(*c->typeRow) & N2KREPO_DOUBLED))
            c->firstSlot += static_cast<std::size_t>(c->slotCount) * c->slotSize;
        c->slot = c->firstSlot;
    }
    return 0;
}

// With allocate, a missing key gets the first free slot, or else one with an expired value. That
// slot keeps its old header until RepositoryCursor_write sets the new key.
bool RepositoryCursor_find(RepositoryCursor* c, std::uint8_t reference, std::uint8_t instance, bool allocate)
{
    if (c->typeRow == nullptr)
        return false;
    // Cleared first so that a failed search does not leave the cursor on an earlier slot.
    c->slot = nullptr;
    if (c->context->storage == nullptr || c->firstSlot == nullptr) {
        c->error = QVN_ERR_REPOS_NO_SLOT;
        return false;
    }
    const int kind = static_cast<int>(c->typeRow->referenceKind);
    if (LibN2K_findReferenceValue(kind, reference) == nullptr) {
        c->error = QVN_ERR_REPOS_BAD_REFERENCE;
        return false;
    }
    // The 8-bit ages below can be relied on only if a sweep has run recently enough.
    Repos_sweepStale(c->context);
    const std::uint8_t now = static_cast<std::uint8_t>(secondCount());
    const std::uint32_t timeout = Repos_timeoutUnits(c->type);
    std::uint8_t* match = nullptr;
    std::uint8_t* freeSlot = nullptr;
    std::uint32_t matchIndex = 0;
    std::uint32_t freeIndex = 0;
    // There is no early exit: slots after the match are still checked for timeout, while the first
    // match is kept.
    for (std::uint32_t i = 0; i < c->slotCount; ++i) {
        std::uint8_t* s = slotAt(c, i);
        if (s[REPOS_SLOT_INSTANCE] == kRepositoryFreeInstance) {
            if (freeSlot == nullptr) {
                freeSlot = s;
                freeIndex = i;
            }
            continue;
        }
        const std::uint8_t status = s[REPOS_SLOT_STATUS] & 0x0F;
        const std::uint8_t age = static_cast<std::uint8_t>(now - s[REPOS_SLOT_SECONDS]);
        if (FieldStatus_isUsable(status) && age >= timeout) {
            s[REPOS_SLOT_STATUS] = static_cast<std::uint8_t>((s[REPOS_SLOT_STATUS] & 0xF0) | FIELD_TIME_OUT);
            s[REPOS_SLOT_SOURCE] = kRepositorySourceNone;
        }
        if (match == nullptr && s[REPOS_SLOT_INSTANCE] == instance
            && (kind == 0 || s[REPOS_SLOT_REFERENCE] == reference)) {
            match = s;
            matchIndex = i;
        }
    }
    if (match == nullptr && allocate) {
        if (freeSlot != nullptr) {
            match = freeSlot;
            matchIndex = freeIndex;
        } else {
            for (std::uint32_t i = 0; i < c->slotCount; ++i) {
                // Compares by number, so status codes above FIELD_TIME_OUT make a slot reusable as
                // well.
                if ((slotAt(c, i)[REPOS_SLOT_STATUS] & 0x0F) >= FIELD_TIME_OUT) {
                    match = slotAt(c, i);
                    matchIndex = i;
                    break;
                }
            }
        }
    }
    if (match == nullptr) {
        c->error = QVN_ERR_REPOS_NO_SLOT;
        return false;
    }
    c->slot = match;
    c->index = static_cast<std::uint8_t>(matchIndex);
    c->readPosition = REPOS_SLOT_VALUE;
    c->error = 0;
    return true;
}

void RepositoryCursor_rewind(RepositoryCursor* c)
{
    c->slot = c->firstSlot;
    c->index = 0;
    c->readPosition = REPOS_SLOT_VALUE;
}

// Free slots are visited too, so callers must check the instance for 0xFF. Past the last slot the
// pointer is null and further calls change nothing.
void RepositoryCursor_next(RepositoryCursor* c)
{
    if (c->index < c->slotCount) {
        ++c->index;
        c->slot = c->index < c->slotCount ? slotAt(c, c->index) : nullptr;
        c->readPosition = REPOS_SLOT_VALUE;
    }
}

// Goes by index, not by slot: without storage a walk still counts through the configured slots,
// with the getters returning their defaults.
bool RepositoryCursor_done(const RepositoryCursor* c)
{
    return c->index >= c->slotCount;
}

std::uint8_t RepositoryCursor_status(const RepositoryCursor* c)
{
    return c->slot ? (c->slot[REPOS_SLOT_STATUS] & 0x0F) : FIELD_BAD_STATUS_ACCESS;
}

std::uint8_t RepositoryCursor_instance(const RepositoryCursor* c)
{
    return c->slot ? c->slot[REPOS_SLOT_INSTANCE] : 0;
}

std::uint8_t RepositoryCursor_reference(const RepositoryCursor* c)
{
    return (c->slot && hasKind(c)) ? c->slot[REPOS_SLOT_REFERENCE] : 0;
}

std::uint8_t RepositoryCursor_storedSeconds(const RepositoryCursor* c)
{
    return c->slot ? c->slot[REPOS_SLOT_SECONDS] : 0;
}

std::uint8_t RepositoryCursor_valueSize(const RepositoryCursor* c)
{
    return c->valueSize;
}

// Fills all n bytes either way: a usable 2-byte value read with n of 4 gives its two bytes and two
// fill bytes. A second read needs RepositoryCursor_resetRead first.
int RepositoryCursor_read(RepositoryCursor* c, std::uint8_t* out, std::uint32_t n)
{
    const std::uint8_t fill = fillByte(c);
    if (c->slot == nullptr || !FieldStatus_isUsable(c->slot[REPOS_SLOT_STATUS] & 0x0F)) {
        std::memset(out, fill, n);
        return QVN_FIELD_LEFT_NOT_AVAILABLE;
    }
    for (std::uint32_t i = 0; i < n; ++i)
        out[i] = RepositoryCursor_readByte(c, fill);
    return 0;
}

// Ignores the status, so bytes of an unusable value are returned as well.
std::uint8_t RepositoryCursor_readByte(RepositoryCursor* c, std::uint8_t fallback)
{
    if (c->slot == nullptr || c->readPosition >= c->slotSize)
        return fallback;
    return c->slot[c->readPosition++];
}

void RepositoryCursor_resetRead(RepositoryCursor* c)
{
    c->readPosition = REPOS_SLOT_VALUE;
}

// Starts at readPosition, which a find leaves at the value's first byte. Bytes beyond the slot are
// dropped; too few leave the rest of the old value in place.
int RepositoryCursor_write(RepositoryCursor* c, const std::uint8_t* bytes, std::uint32_t n, std::uint8_t status,
    std::uint8_t source, std::uint8_t instance, std::uint8_t reference)
{
    if (c->slot == nullptr)
        return c->error;
    Repos_sweepStale(c->context); // every stamp is preceded by a sweep check
    for (std::uint32_t i = 0; i < n && c->readPosition < c->slotSize; ++i)
        c->slot[c->readPosition++] = bytes[i];
    // A sweep after this point could, after a long gap, time out the value just stored.
    c->slot[REPOS_SLOT_STATUS] = status;
    c->slot[REPOS_SLOT_SECONDS] = static_cast<std::uint8_t>(secondCount());
    c->slot[REPOS_SLOT_SOURCE] = source;
    c->slot[REPOS_SLOT_INSTANCE] = instance;
    c->slot[REPOS_SLOT_REFERENCE] = reference;
    return 0;
}

// Leaves the header alone; RepositoryCursor_setStatus is what renews status and stamp.
void RepositoryCursor_writeByte(RepositoryCursor* c, std::uint8_t byte)
{
    if (c->slot != nullptr && c->readPosition < c->slotSize)
        c->slot[c->readPosition++] = byte;
}

void RepositoryCursor_fillValue(RepositoryCursor* c, std::uint8_t byte)
{
    if (c->slot != nullptr)
        std::memset(c->slot + REPOS_SLOT_VALUE, byte, c->valueSize);
}

void RepositoryCursor_setInstance(RepositoryCursor* c, std::uint8_t instance)
{
    if (c->slot != nullptr)
        c->slot[REPOS_SLOT_INSTANCE] = instance;
}

// Setting kRepositorySourceNone opens the slot to the next store from any source.
void RepositoryCursor_setSource(RepositoryCursor* c, std::uint8_t source)
{
    if (c->slot != nullptr)
        c->slot[REPOS_SLOT_SOURCE] = source;
}

// Counts as an update, since the new stamp restarts the age. The upper four bits, which a timeout
// preserves, are replaced too.
void RepositoryCursor_setStatus(RepositoryCursor* c, std::uint8_t status)
{
    if (c->slot != nullptr) {
        Repos_sweepStale(c->context);
        c->slot[REPOS_SLOT_STATUS] = status;
        c->slot[REPOS_SLOT_SECONDS] = static_cast<std::uint8_t>(secondCount());
    }
}
