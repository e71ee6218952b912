#pragma once
#include <cstdint>

#include "standards/translation/engine/InstanceSet.h"

struct N183Controller;
struct N2KController;

// Periodic emission of the sentences of the NMEA 0183 section. One step does one unit of
// work, so that a caller can interleave both directions.
struct N183Scheduler {
    N183Controller* controller;
    std::uint32_t* lastSent; // one per sentence record
    std::uint32_t recordCount;
    std::uint32_t position;
    const std::uint8_t* current; // the record being emitted, or null
    InstanceSet set;
    std::uint8_t force; // every transmit-enabled sentence is due
};

// Periodic emission of the PGN records of the NMEA 2000 section whose period is below 0xFFFE.
struct N2KScheduler {
    N2KController* controller;
    std::uint32_t* records; // record index of each periodic PGN
    std::uint32_t* lastSent;
    std::uint32_t count;
    std::uint32_t position;
    const std::uint8_t* current;
    InstanceSet set;
    std::uint8_t force;
};

// 0, or QVN_ERR_BUFFER_NONE_OR_FULL when the arrays could not be had.
int N183Scheduler_init(N183Scheduler* scheduler, N183Controller* controller);
void N183Scheduler_free(N183Scheduler* scheduler);
// True when a pass over all sentence records ended.
bool N183Scheduler_step(N183Scheduler* scheduler);

int N2KScheduler_init(N2KScheduler* scheduler, N2KController* controller);
void N2KScheduler_free(N2KScheduler* scheduler);
// True when a pass over all periodic PGN records ended; a section without periodic PGNs
// ends a pass at every step.
bool N2KScheduler_step(N2KScheduler* scheduler);
