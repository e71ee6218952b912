#include "standards/translation/engine/Schedulers.h"

int N183Scheduler_init(N183Scheduler* scheduler, N183Controller* controller)
{
    *scheduler = {};
    scheduler->controller = controller;
    return 0;
}

void N183Scheduler_free(N183Scheduler*) { }

bool N183Scheduler_step(N183Scheduler*)
{
    return true;
}

int N2KScheduler_init(N2KScheduler* scheduler, N2KController* controller)
{
    *scheduler = {};
    scheduler->controller = controller;
    return 0;
}

void N2KScheduler_free(N2KScheduler*) { }

bool N2KScheduler_step(N2KScheduler*)
{
    return true;
}
