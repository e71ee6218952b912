#pragma once
#include <cstdint>

#include "standards/repository/RepositoryContext.h"
#include "standards/tables/LibN2KRows.h"

// A position among the slots of one repository data type. Stack record; the store, fetch
// and translation engine walk slots through it.
struct RepositoryCursor {
    RepositoryContext* context;
    std::uint8_t* firstSlot;
    std::uint8_t* slot; // current slot, null when none
    const LibN2KRepositoryType_s* typeRow;
    std::int32_t type;
    std::uint8_t readPosition; // REPOS_SLOT_VALUE = start of the value
    std::uint8_t slotSize;
    std::uint8_t valueSize;
    std::uint8_t slotCount;
    std::uint8_t index;
    std::int32_t error; // 0 or a QVN_ERR_REPOS_ code
};

// Positions on the type's slots (its shadow set when shadow is asked and the type has one).
// Returns the cursor's error: QVN_ERR_REPOS_TYPE_NONE for type 0, QVN_ERR_REPOS_TYPE_UNKNOWN for a type not held.
int RepositoryCursor_open(RepositoryCursor* c, RepositoryContext* ctx, std::int32_t type, bool shadow);
// Finds the slot of that reference and instance, ageing every slot it visits; with allocate a
// free or unusable slot is taken when none matches. Returns true when a slot is selected.
bool RepositoryCursor_find(RepositoryCursor* c, std::uint8_t reference, std::uint8_t instance, bool allocate);
void RepositoryCursor_rewind(RepositoryCursor* c);
void RepositoryCursor_next(RepositoryCursor* c);
bool RepositoryCursor_done(const RepositoryCursor* c);

std::uint8_t RepositoryCursor_status(const RepositoryCursor* c); // 14 without a slot
std::uint8_t RepositoryCursor_instance(const RepositoryCursor* c); // 0 without a slot
std::uint8_t RepositoryCursor_reference(const RepositoryCursor* c); // 0 for types without a kind
std::uint8_t RepositoryCursor_storedSeconds(const RepositoryCursor* c);
std::uint8_t RepositoryCursor_valueSize(const RepositoryCursor* c);

// Reads n value bytes from the read position; without a usable slot, and past the slot's end,
// the type's fill byte is given. Returns 0, or 1701 when the value is not available.
int RepositoryCursor_read(RepositoryCursor* c, std::uint8_t* out, std::uint32_t n);
std::uint8_t RepositoryCursor_readByte(RepositoryCursor* c, std::uint8_t fallback);
void RepositoryCursor_resetRead(RepositoryCursor* c);
// Writes n value bytes from the read position, then the header. Returns the cursor's error
// without a slot, else 0.
int RepositoryCursor_write(RepositoryCursor* c, const std::uint8_t* bytes, std::uint32_t n, std::uint8_t status,
    std::uint8_t source, std::uint8_t instance, std::uint8_t reference);
void RepositoryCursor_writeByte(RepositoryCursor* c, std::uint8_t byte);
void RepositoryCursor_fillValue(RepositoryCursor* c, std::uint8_t byte);
void RepositoryCursor_setInstance(RepositoryCursor* c, std::uint8_t instance);
void RepositoryCursor_setSource(RepositoryCursor* c, std::uint8_t source);
// Status with the current coarse count as the slot's time.
void RepositoryCursor_setStatus(RepositoryCursor* c, std::uint8_t status);
