#pragma once
#include "common/tables/Grid.h"
#include "common/tables/GridTable.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace QuorKitLib {

// Bytes shown by a grid: every table keeps the grid's copy alive, so a table handed out on its
// own stays valid after the grid, the element and the document are gone.
using SharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// A byte buffer as three tables: "list" (one row), "title" and "fields" (one row per byte).
class QuorZozGridAdapter : public CommonLib::Grid {
public:
    QuorZozGridAdapter(std::vector<std::uint8_t> bytes, int);
};

// An element of a log's own (version and the like) as three tables. The element type shown is
// taken from the first byte when the grid is made.
class EBLElementGridAdapter : public CommonLib::Grid {
public:
    EBLElementGridAdapter(std::vector<std::uint8_t> bytes, int);
};

// The byte-per-row table of both adapters.
class ByteFieldsGridTable : public CommonLib::GridTable {
public:
    // hexFormat: "0x%02X" or "0x%X".
    ByteFieldsGridTable(SharedBytes bytes, const char* hexFormat);
    std::string cellText(std::size_t row, std::string column) override;
    std::string cellMetaData(std::size_t row, std::size_t column) override;
    std::string rowId(std::size_t row) override;

private:
    SharedBytes m_bytes;
    const char* m_hexFormat;
};

class QuorZozListViewGridTable : public CommonLib::GridTable {
public:
    explicit QuorZozListViewGridTable(SharedBytes bytes);
    std::string cellText(std::size_t row, std::string column) override;

private:
    SharedBytes m_bytes;
};

class QuorZozGridTableTitleAdapter : public CommonLib::GridTable {
public:
    explicit QuorZozGridTableTitleAdapter(SharedBytes bytes);
    std::string cellText(std::size_t row, std::string column) override;

private:
    SharedBytes m_bytes;
};

class EBLElementListViewGridTable : public CommonLib::GridTable {
public:
    explicit EBLElementListViewGridTable(SharedBytes bytes);
    std::string cellText(std::size_t row, std::string column) override;

private:
    SharedBytes m_bytes;
};

class EBLElementGridTableTitleAdapter : public CommonLib::GridTable {
public:
    explicit EBLElementGridTableTitleAdapter(SharedBytes bytes);
    std::string cellText(std::size_t row, std::string column) override;

private:
    SharedBytes m_bytes;
};

} // namespace QuorKitLib
