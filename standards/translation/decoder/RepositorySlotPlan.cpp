#include "standards/translation/decoder/RepositorySlotPlan.h"

void Repos_planSlotsFrom0183(RepositoryContext*, const DBN183View*) { }
void Repos_planSlotsDefault(RepositoryContext*) { }
