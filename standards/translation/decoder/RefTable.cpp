/*
 * Keeps the key values of one message in a small array that is searched in order. RefTable_clear
 * must run before any other use, because the struct sets no initial values and the searches rely
 * on count.
 */
#include "standards/translation/decoder/RefTable.h"

void RefTable_clear(RefTable* table)
{
    table->count = 0;
    table->instance = 0;
    table->instanceSeen = 0;
}

void RefTable_setReference(RefTable* table, std::int32_t kind, std::uint8_t value)
{
    if (kind == 0)
        return;
    // A kind given twice keeps one entry, with the later value.
    for (std::uint8_t i = 0; i < table->count; ++i) {
        if (table->kinds[i] == kind) {
            table->values[i] = value;
            return;
        }
    }
    if (table->count < kRefTablePairs) {
        table->kinds[table->count] = kind;
        table->values[table->count] = value;
        ++table->count;
    }
}

std::uint8_t RefTable_reference(const RefTable* table, std::int32_t kind)
{
    if (kind == 0)
        return 0;
    if (table == nullptr)
        return 0xFF;
    for (std::uint8_t i = 0; i < table->count; ++i)
        if (table->kinds[i] == kind)
            return table->values[i];
    return 0xFF;
}

void RefTable_setInstance(RefTable* table, std::uint8_t value)
{
    if (table == nullptr)
        return;
    table->instance = value;
    // Lets the decoder tell a given instance of 0 from no instance at all.
    ++table->instanceSeen;
}

std::uint8_t RefTable_instance(const RefTable* table)
{
    return table ? table->instance : 0;
}

std::uint8_t RefTable_instanceSeen(const RefTable* table)
{
    return table ? table->instanceSeen : 0;
}
