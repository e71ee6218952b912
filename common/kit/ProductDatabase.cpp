/*
 * Maps a model category to constants through three separate switches, so a new category has to be
 * considered in each.
 */
#include "common/kit/ProductDatabase.h"

namespace QuorKitLib {

int productDatabaseIndex(int modelCategory)
{
    switch (modelCategory) {
    case 1:
        return 0;
    case 3:
        return 9;
    default:
        return 1;
    }
}

int productDatabaseType(int modelCategory)
{
    switch (modelCategory) {
    case 1:
    // 6 and 7 share the type of 1, though productDatabaseIndex gives them 1 and not 0.
    case 6:
    case 7:
        return 0x10001;
    case 3:
        return 0x10003;
    default:
        return kNoDatabaseKind;
    }
}

int productTranslateType(int modelCategory)
{
    switch (modelCategory) {
    case 1:
    case 6:
    case 7:
        return 0x100001;
    case 3:
        return 0x100002;
    default:
        return kNoDatabaseKind;
    }
}

} // namespace QuorKitLib
