/*
 * Keeps a small state with the tick at which it was stamped and downgrades it to stale when it is
 * read too late.
 */
#include "standards/tables/AgedState.h"

#include "common/ticks/TickCounter.h"

void AgedState_clear(AgedState* s)
{
    s->state = 0;
    s->stamp = 0;
}

void AgedState_copy(AgedState* s, std::uint8_t state)
{
    s->state = state;
    s->stamp = tickCount();
}

void AgedState_set(AgedState* s, std::uint8_t state)
{
    // A state below valid keeps the old stamp, which reading ignores for such states.
    s->state = state;
    if (state >= kAgedStateValid)
        s->stamp = tickCount();
}

void AgedState_setFresh(AgedState* s)
{
    s->state = kAgedStateValid;
    s->stamp = tickCount();
}

std::uint8_t AgedState_get(AgedState* s)
{
    // The downgrade is stored, so a stale state stays stale until it is set again.
    if (s->state >= kAgedStateValid && ticksSince(s->stamp) > kAgedStateLifetimeTicks)
        s->state = kAgedStateStale;
    return s->state;
}

bool AgedState_isFresh(const AgedState* s)
{
    return s->state >= kAgedStateValid;
}

void KeyStamp_init(KeyStamp* k, std::uint32_t number, std::uint32_t byte)
{
    k->number = number;
    k->byte = byte;
    k->stamp = tickCount();
    k->reserved = 0;
}
