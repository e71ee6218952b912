#pragma once
#include <cstdint>

#include "standards/repository/RepositoryContext.h"
#include "standards/repository/RepositoryCursor.h"
#include "standards/tables/FieldValue.h"

// The repository of the latest decoded value of every quantity a gateway knows, keyed by
// repository data type, reference and instance, with a status, an age and the NMEA 2000
// source that supplied it. Life: init, add slot counts, allocate, stores and fetches, free.
// Results are 0 or the negative QVN_ERR_REPOS_ codes; nothing throws.

void Repos_init(RepositoryContext* ctx);
void Repos_addSlots(RepositoryContext* ctx, std::int32_t type, std::int32_t count);
// Lays out and allocates the slots (all free). 0, or QVN_ERR_REPOS_NO_STORAGE when the storage could not be had
// (the context is then left without storage and every lookup finds no slot).
int Repos_allocate(RepositoryContext* ctx, std::int32_t channel);
void Repos_clearAll(RepositoryContext* ctx);
void Repos_free(RepositoryContext* ctx);
void Repos_setTracker(RepositoryContext* ctx, DateTimeTracker* tracker);

// A lower source address wins while its value is usable; a source refreshes its own slot
// (a repeat within one cycle excepted); anyone replaces an unusable or timed-out value.
// A store that loses writes nothing and returns 0.
int Repos_store(RepositoryContext* ctx, std::uint32_t type, std::uint8_t reference, std::uint8_t instance,
    const FieldValue* value, std::uint8_t source);
int Repos_fetch(RepositoryContext* ctx, std::int32_t type, std::uint8_t reference, std::uint8_t instance, bool shadow,
    FieldValue* out);
std::uint8_t Repos_status(RepositoryContext* ctx, std::int32_t type, std::uint8_t reference, std::uint8_t instance);
std::uint32_t Repos_ageTimes100(
    RepositoryContext* ctx, std::int32_t type, std::uint8_t reference, std::uint8_t instance);
void Repos_setInstance(
    RepositoryContext* ctx, std::int32_t type, std::uint8_t reference, std::uint8_t instance, std::uint8_t newInstance);
void Repos_setBit(RepositoryContext* ctx, std::int32_t type, std::uint8_t instance, std::uint32_t bit, bool on);
void Repos_markNoData(RepositoryContext* ctx, std::int32_t type);
void Repos_commitShadow(RepositoryContext* ctx, std::int32_t type);
void Repos_beginCycle(RepositoryContext* ctx);
void Repos_markCycle(RepositoryContext* ctx);
// Coarse units (100 ticks) after which a value times out: 120 for the datum types, else 40.
std::uint32_t Repos_timeoutUnits(std::int32_t type);
// 1 when positions must be moved from a local datum to WGS-84, -1 when neither datum is
// WGS-84, 0 otherwise.
int Repos_datumState(RepositoryContext* ctx);
// Times out every stale slot of every type when the last sweep is long enough ago; lookups
// call it so that 8-bit slot stamps never wrap unseen.
void Repos_sweepStale(RepositoryContext* ctx);

// A plain number in the type's dictionary resolution.
void repositoryScaleValue(FieldValue* out, std::int32_t type, double number);
