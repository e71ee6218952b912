#include "standards/translation/engine/InstanceSet.h"

#include <cstring>

void InstanceSet_clear(InstanceSet* set)
{
    std::memset(set, 0, sizeof(*set));
    set->planned = 1;
}

void InstanceSet_fillForPGN(InstanceSet* set, RepositoryContext*, const DBN2KView*, const std::uint8_t*)
{
    InstanceSet_clear(set);
}

void InstanceSet_fillForSentence(InstanceSet* set, RepositoryContext*, const DBN183View*, const std::uint8_t*)
{
    InstanceSet_clear(set);
}

int InstanceSet_next(InstanceSet* set)
{
    if (set->done >= set->planned)
        return -882;
    ++set->done;
    return 0;
}

void InstanceSet_advance(InstanceSet*) { }

std::uint8_t InstanceSet_reference(const InstanceSet*, std::int32_t kind)
{
    return kind == 0 ? 0 : 0xFF;
}

std::uint8_t InstanceSet_instance(const InstanceSet* set)
{
    return set->instance;
}
