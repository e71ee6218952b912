/*
 * Keeps the product list and answers which row and which family a model id belongs to. The list is
 * built on first use and its rows point at the texts modelName returns, without copying them, so
 * those texts must outlive it. Families are a separate table that does not depend on the list.
 */
#include "common/models/ModelId.h"

#include "common/models/IdentifierNames.h"

#include <array>
#include <initializer_list>

namespace CommonLib {

namespace {

// Rows 0-63 carry the model of the same id (names as in modelName); 64 is the development unit.
std::array<ProductListRow, kProductListRows> makeProductList()
{
    std::array<ProductListRow, kProductListRows> rows {};
    for (std::size_t row = 0; row < 64; ++row)
        rows[row] = { modelName(static_cast<std::uint16_t>(row)), "Product", static_cast<std::int32_t>(row) };
    rows[64] = { "DEV-UNIT", "Development unit", 64 };
    rows[kProductListEndRow] = { "LASTUSED", "End of list", -1 };
    return rows;
}

const std::array<ProductListRow, kProductListRows>& productList()
{
    static const std::array<ProductListRow, kProductListRows> rows = makeProductList();
    return rows;
}

} // namespace

const ProductListRow& productListRow(std::size_t row)
{
    // Rows past the end are turned into the end marker, so at() never throws.
    return productList().at(row < kProductListRows ? row : kProductListEndRow);
}

// Id -1 matches the end marker itself, so it gives the same row as an id that is not found.
std::size_t modelTableIndex(std::int32_t id)
{
    const auto& rows = productList();
    for (std::size_t row = 0; row < rows.size(); ++row)
        if (rows[row].id == id)
            return row;
    return kProductListEndRow;
}

// A negative id cast by ModelId becomes a huge number, matches no family and gives 0.
int modelCategory(std::uint32_t modelId)
{
    struct Family {
        int category;
        std::initializer_list<std::uint32_t> modelIds;
    };
    static const Family kFamilies[] = {
        { 1, { 7, 28, 30, 31, 47, 49 } },
        { 2, { 14, 16, 27, 29, 32, 34, 35, 36 } },
        { 3, { 24 } },
        { 4, { 11, 43, 44, 48, 52, 57, 58 } },
        { 5, { 50 } },
        { 6, { 59 } },
        { 7, { 61 } },
        { 8, { 1, 9 } },
        { 9, { 10, 13 } },
    };
    for (const Family& family : kFamilies)
        for (const std::uint32_t id : family.modelIds)
            if (id == modelId)
                return family.category;
    return 0;
}

} // namespace CommonLib
