#include "common/ticks/TickCounter.h"

namespace {

// Nothing in these libraries owns a clock: they stamp with the process tick and compare stamps.
// Their tests run on simulated time, which stands still unless a test moves it, so that no case
// depends on how fast the machine runs it.
const TickSimulation simulatedTime;

} // namespace
