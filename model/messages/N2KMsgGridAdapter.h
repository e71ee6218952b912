#pragma once
#include "common/tables/Grid.h"
#include "common/tables/GridTable.h"
#include "model/messages/N2KMsg.h"

class IMessageCollection;
class N2KMsgGridAdapter;

// One NMEA 2000 message as a table-model grid: a one-row list table, a title table and a
// fields table. The adapter shows its own copy of the message, so it outlives nothing it
// refers to and later stamps of the original do not reach it.
class N2KMsgGridAdapter : public CommonLib::Grid {
public:
    // collection: the recorded-log element the message came from, or null.
    N2KMsgGridAdapter(const N2KMsg& message, IMessageCollection* collection);

    N2KMsg& message() { return m_message; }
    IMessageCollection* collection() const { return m_collection; }

private:
    void addTables();

    N2KMsg m_message;
    IMessageCollection* m_collection;
};

// The message as a row of a message list.
class N2KMsgListViewGridTable : public CommonLib::GridTable {
public:
    explicit N2KMsgListViewGridTable(N2KMsgGridAdapter* adapter);
    std::string cellText(std::size_t row, std::string column) override;
    bool cellTraits(std::size_t row, std::string column, CommonLib::GridCellTraits& traits) override;

private:
    N2KMsgGridAdapter* m_adapter;
};

// PGN, name and addresses in three rows of one column.
class N2KMsgTitleGridTable : public CommonLib::GridTable {
public:
    explicit N2KMsgTitleGridTable(N2KMsg* message);
    std::string cellText(std::size_t row, std::string column) override;

private:
    N2KMsg* m_message;
};

// One row per decoded field, in standard and in user units.
class N2KMsgFieldsGridTableAdapter : public CommonLib::GridTable {
public:
    explicit N2KMsgFieldsGridTableAdapter(N2KMsgGridAdapter* adapter);
    std::string cellText(std::size_t row, std::string column) override;

private:
    N2KMsgGridAdapter* m_adapter;
};
