/*
 * Holds one process-wide atomic switch, off until set, which threads may share.
 */
#include "app/routes/controllers/DataViewFlag.h"

#include <atomic>

namespace {
std::atomic<bool> g_dataView { false };
}

bool dataViewFlag()
{
    return g_dataView;
}

void setDataViewFlag(bool on)
{
    g_dataView = on;
}
