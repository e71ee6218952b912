/*
 * Supplies the row names and the two text columns of the NAME grid from text functions shared with
 * NameTable.cpp.
 */
#include "model/devices/NameRender.h"

#include "model/devices/IdentityCellTexts.h"

namespace QuorKitLib {

std::vector<std::string> NMEAname_R::makeRowNames()
{
    return nameRowNames();
}

std::string NMEAname_R::mainText(unsigned row)
{
    return nameMainText(*this, row);
}

std::string NMEAname_R::detailText(unsigned row)
{
    return nameDetailText(*this, row);
}

} // namespace QuorKitLib
