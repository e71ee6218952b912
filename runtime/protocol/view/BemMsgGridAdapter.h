#pragma once
#include "common/tables/Grid.h"
#include "common/tables/GridTable.h"
#include "runtime/protocol/ebl/EBLTimeStamp.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace QuorKitLib {

class BSTMsg;

// A BEM message as three tables: "list" (one row), "title" and "fields" (one row per decoded
// field). Every table shares the grid's BSTMsg, so a table stays valid on its own.
class BemMsgGridAdapter : public CommonLib::Grid {
public:
    BemMsgGridAdapter(std::vector<std::uint8_t> bytes, int);
    // A message read from a log: the list's "Timestamp" shows the time the log gave it.
    BemMsgGridAdapter(std::vector<std::uint8_t> bytes, const EBLTimeStamp& recorded, int);

    std::shared_ptr<BSTMsg> message() const { return m_message; }

private:
    std::shared_ptr<BSTMsg> m_message;
};

class BemListViewGridTable : public CommonLib::GridTable {
public:
    BemListViewGridTable(std::shared_ptr<BSTMsg> message, std::optional<EBLTimeStamp> recorded);
    std::string cellText(std::size_t row, std::string column) override;
    bool cellTraits(std::size_t row, std::string column, CommonLib::GridCellTraits& traits) override;

private:
    std::shared_ptr<BSTMsg> m_message;
    std::optional<EBLTimeStamp> m_recorded;
};

class BemTitleGridTable : public CommonLib::GridTable {
public:
    explicit BemTitleGridTable(std::shared_ptr<BSTMsg> message);
    std::string cellText(std::size_t row, std::string column) override;

private:
    std::shared_ptr<BSTMsg> m_message;
};

class BemFieldsGridTableAdapter : public CommonLib::GridTable {
public:
    explicit BemFieldsGridTableAdapter(std::shared_ptr<BSTMsg> message);
    std::string cellText(std::size_t row, std::string column) override;
    std::string cellMetaData(std::size_t row, std::size_t column) override;

private:
    std::shared_ptr<BSTMsg> m_message;
};

} // namespace QuorKitLib
