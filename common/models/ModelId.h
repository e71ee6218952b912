#pragma once
#include <cstddef>
#include <cstdint>

namespace CommonLib {

// The maker's product list: one row per model id the devices report, then an end marker.
struct ProductListRow {
    const char* name;
    const char* description;
    std::int32_t id;
};
constexpr std::size_t kProductListRows = 66;
constexpr std::size_t kProductListEndRow = 65; // "LASTUSED", id -1
const ProductListRow& productListRow(std::size_t row);

// The row of the first product list entry with that id; kProductListEndRow when none has it.
std::size_t modelTableIndex(std::int32_t id);

// The product family of a model id (0 for ids outside every family). It chooses the
// configuration database kinds, the platform derivation and the discovery strategy.
int modelCategory(std::uint32_t modelId);

// A model id with its place in the product list.
struct ModelId {
    explicit ModelId(std::int32_t modelId)
        : id(modelId)
        , row(modelTableIndex(modelId))
    {
    }

    int modelCategory() const { return CommonLib::modelCategory(static_cast<std::uint32_t>(id)); }

    std::int32_t id;
    std::size_t row;
};

} // namespace CommonLib
