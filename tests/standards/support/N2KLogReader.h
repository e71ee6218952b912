#pragma once
#include "support/N2KLogReader.h" // moved to the shared test support; include it from there
