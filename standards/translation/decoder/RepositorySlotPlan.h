#pragma once
#include "standards/database/DBImageReader.h"

struct RepositoryContext;

// How many slots each repository data type gets, decided before the repository is allocated.
// For the NMEA 0183 side: from the reference values the section's sentence fields carry.
void Repos_planSlotsFrom0183(RepositoryContext* ctx, const DBN183View* section);
// For the NMEA 2000 side: from the data type table alone.
void Repos_planSlotsDefault(RepositoryContext* ctx);
