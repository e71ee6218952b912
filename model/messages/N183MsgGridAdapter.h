#pragma once
#include "common/tables/Grid.h"
#include "common/tables/GridTable.h"
#include "model/messages/N183Msg.h"

// One NMEA 0183 sentence as a table-model grid: a one-row list table, a header table with the
// title lines and a fields table. It shows its own copy of the message.
class N183MsgGridAdapter : public CommonLib::Grid {
public:
    explicit N183MsgGridAdapter(const N183Msg& message);

    N183Msg& message() { return m_message; }

private:
    void addTables();

    N183Msg m_message;
};

// The sentence as a row of a message list. A message container asks it for row 0 and fills
// the "Line" column itself.
class N183MsgListViewGridTable : public CommonLib::GridTable {
public:
    explicit N183MsgListViewGridTable(N183Msg* message);
    std::string cellText(std::size_t row, std::string column) override;

private:
    N183Msg* m_message;
};

// The message's four title lines as rows without columns.
class N183MsgHeaderGridTableAdapter : public CommonLib::GridTable {
public:
    explicit N183MsgHeaderGridTableAdapter(N183Msg* message);
    std::string rowId(std::size_t row) override;
    std::string cellText(std::size_t row, std::string column) override;

private:
    N183Msg* m_message;
};

// One row per value of the sentence, with the message's own column titles.
class N183MsgFieldsGridTableAdapter : public CommonLib::GridTable {
public:
    explicit N183MsgFieldsGridTableAdapter(N183Msg* message);
    std::size_t rowCount() override;
    std::size_t columnCount() override;
    std::string columnName(std::size_t column) override;
    std::string cellText(std::size_t row, std::string column) override;

private:
    N183Msg* m_message;
};
