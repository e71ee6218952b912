/*
 * Fills the grid's cells by handing the object, as its own product record, to the text helpers
 * shared with other product views.
 */
#include "model/devices/ProductInfoRender.h"

#include "model/devices/IdentityCellTexts.h"

namespace QuorKitLib {

std::vector<std::string> NMEAProductInfo_R::makeRowNames()
{
    return productRowNames("Product ID");
}

std::string NMEAProductInfo_R::mainText(unsigned row)
{
    return productMainText(*this, row, true);
}

std::string NMEAProductInfo_R::detailText(unsigned row)
{
    return productDetailText(*this, row);
}

} // namespace QuorKitLib
