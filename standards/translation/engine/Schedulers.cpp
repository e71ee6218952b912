#include "standards/translation/engine/Schedulers.h"

#include <cstdlib>

#include "common/errors/QVNErrorCode.h"
#include "common/ticks/TickCounter.h"
#include "standards/database/DBImageFormat.h"
#include "standards/database/DBSections.h"
#include "standards/translation/output/N183Controller.h"
#include "standards/translation/output/N2KController.h"

namespace {

// Sentence records start their periods 10 ticks apart, so that they do not all fall due in
// the same pass.
constexpr std::uint32_t kSentenceStagger = 10;
constexpr std::uint32_t kSentencePeriod = 18;
constexpr std::uint32_t kPgnPeriod = 14;

bool due(std::uint32_t lastSent, std::uint32_t period, std::uint32_t now)
{
    return now - lastSent >= period;
}

std::uint32_t* allocateTicks(std::uint32_t count)
{
    return count > 0 ? static_cast<std::uint32_t*>(std::calloc(count, sizeof(std::uint32_t))) : nullptr;
}

// Moves to the next record; true when that ends a pass.
bool nextPosition(std::uint32_t* position, std::uint32_t count)
{
    ++*position;
    if (*position < count)
        return false;
    *position = 0;
    return true;
}

} // namespace

int N183Scheduler_init(N183Scheduler* scheduler, N183Controller* controller)
{
    *scheduler = {};
    scheduler->controller = controller;
    InstanceSet_clear(&scheduler->set);
    const DBN183View* section = controller->section;
    const std::uint32_t count = section != nullptr && section->valid ? section->sentences.count : 0;
    scheduler->lastSent = allocateTicks(count);
    if (count > 0 && scheduler->lastSent == nullptr)
        return QVN_ERR_BUFFER_NONE_OR_FULL;
    scheduler->recordCount = count;
    const std::uint32_t now = tickCount();
    for (std::uint32_t k = 0; k < count; ++k)
        scheduler->lastSent[k] = now + kSentenceStagger * k;
    return 0;
}

void N183Scheduler_free(N183Scheduler* scheduler)
{
    std::free(scheduler->lastSent);
    scheduler->lastSent = nullptr;
    scheduler->recordCount = 0;
    scheduler->current = nullptr;
}

bool N183Scheduler_step(N183Scheduler* s)
{
    if (s->recordCount == 0)
        return true;
    const DBN183View* section = s->controller->section;
    if (s->current == nullptr) {
        const std::uint8_t* record = N183Section_sentenceAt(section, s->position);
        const std::uint32_t now = tickCount();
        if (record != nullptr && N183Record_txEnabled(record) && !N183Record_isEncapsulated(record)
            && !N183Record_isEvent(record)
            && (s->force || due(s->lastSent[s->position], StandardsLib::dbReadU16(record + kSentencePeriod), now))) {
            InstanceSet_fillForSentence(&s->set, s->controller->repos, section, record);
            s->lastSent[s->position] = now;
            s->current = record;
        }
    }
    if (s->current != nullptr) {
        if (InstanceSet_next(&s->set) == 0) {
            N183Controller_writeRecord(s->controller, s->current, &s->set);
            InstanceSet_advance(&s->set);
            return false;
        }
        s->current = nullptr;
    }
    return nextPosition(&s->position, s->recordCount);
}

int N2KScheduler_init(N2KScheduler* scheduler, N2KController* controller)
{
    *scheduler = {};
    scheduler->controller = controller;
    InstanceSet_clear(&scheduler->set);
    const DBN2KView* section = controller->section;
    if (!N2KSection_isValid(section))
        return 0;
    std::uint32_t periodic = 0;
    for (std::uint32_t i = 0; i < section->pgns.count; ++i)
        periodic += N2KRecord_isPeriodic(N2KSection_pgnAt(section, i)) ? 1 : 0;
    if (periodic == 0)
        return 0;
    scheduler->records = allocateTicks(periodic);
    scheduler->lastSent = allocateTicks(periodic);
    if (scheduler->records == nullptr || scheduler->lastSent == nullptr) {
        N2KScheduler_free(scheduler);
        return QVN_ERR_BUFFER_NONE_OR_FULL;
    }
    const std::uint32_t now = tickCount();
    for (std::uint32_t i = 0; i < section->pgns.count; ++i) {
        if (!N2KRecord_isPeriodic(N2KSection_pgnAt(section, i)))
            continue;
        scheduler->records[scheduler->count] = i;
        scheduler->lastSent[scheduler->count] = now;
        ++scheduler->count;
    }
    return 0;
}

void N2KScheduler_free(N2KScheduler* scheduler)
{
    std::free(scheduler->records);
    std::free(scheduler->lastSent);
    scheduler->records = nullptr;
    scheduler->lastSent = nullptr;
    scheduler->count = 0;
    scheduler->current = nullptr;
}

// Without an NMEA 2000 section, or without periodic PGNs, every step ends an (empty) pass, so
// a caller that runs passes to their end is never held up.
bool N2KScheduler_step(N2KScheduler* s)
{
    N2KController* controller = s->controller;
    if (!N2KSection_isValid(controller->section) || s->count == 0)
        return true;
    if (s->current == nullptr) {
        const std::uint8_t* record = N2KSection_pgnAt(controller->section, s->records[s->position]);
        const std::uint32_t now = tickCount();
        if (record != nullptr && N2KRecord_txEnabled(record)
            && (s->force || due(s->lastSent[s->position], StandardsLib::dbReadU16(record + kPgnPeriod), now))
            && (controller->preSend == nullptr || controller->preSend(controller->preSendUser, record))) {
            InstanceSet_fillForPGN(&s->set, controller->repos, controller->section, record);
            s->lastSent[s->position] = now;
            s->current = record;
        }
    }
    if (s->current != nullptr) {
        if (InstanceSet_next(&s->set) == 0) {
            N2KController_sendRecord(controller, s->current, &s->set);
            InstanceSet_advance(&s->set);
            return false;
        }
        s->current = nullptr;
    }
    return nextPosition(&s->position, s->count);
}
