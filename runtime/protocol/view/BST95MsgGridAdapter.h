#pragma once
#include "common/tables/Grid.h"
#include "common/tables/GridTable.h"
#include "model/messages/N2KMsgRecord.h"
#include "runtime/protocol/view/ElementTime.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class N2KMsgGridAdapter;
struct LibN2KPGN_s;

namespace QuorKitLib {

class EBLElement;

// What the tables of a BST 95 CAN frame show, decoded once and shared by them, so any table
// stays valid on its own. A frame read from a log keeps a copy of the element's time stamp,
// never the element.
struct Bst95Frame {
    std::vector<std::uint8_t> bytes;
    N2KMsg_s record {}; // empty when the frame could not be decoded
    const LibN2KPGN_s* pgn = nullptr;
    bool singlePacket = false;
    std::uint16_t frameTime = 0; // the gateway's millisecond stamp, low 16 bits
    // Declared before the inner grid, which refers to it.
    std::optional<ElementStampCells> recorded;
    // Single-packet PGNs only: the frame as an NMEA 2000 message grid.
    std::shared_ptr<N2KMsgGridAdapter> inner;
    std::shared_ptr<CommonLib::IGridTable> innerFields;
};

// A BST 95 CAN frame as three tables: "list" (one row), "title" and "fields" (the fields of a
// single-packet PGN, else one row per data byte).
class BST95MsgGridAdapter : public CommonLib::Grid {
public:
    // element: the log element the frame came from, or null.
    BST95MsgGridAdapter(std::vector<std::uint8_t> bytes, const EBLElement* element, int);

    // "NMEA 2000 Single-packet message" or "NMEA 2000 Fast-packet message" once built.
    std::string name() override { return m_name; }

private:
    void build();

    std::shared_ptr<Bst95Frame> m_frame;
    std::string m_name = "CAN Packet Message";
};

class BST95MsgListViewGridTable : public CommonLib::GridTable {
public:
    explicit BST95MsgListViewGridTable(std::shared_ptr<Bst95Frame> frame);
    std::string cellText(std::size_t row, std::string column) override;
    bool cellTraits(std::size_t row, std::string column, CommonLib::GridCellTraits& traits) override;

private:
    std::shared_ptr<Bst95Frame> m_frame;
};

class BST95MsgTitleGridTable : public CommonLib::GridTable {
public:
    explicit BST95MsgTitleGridTable(std::shared_ptr<Bst95Frame> frame);
    std::string cellText(std::size_t row, std::string column) override;

private:
    std::shared_ptr<Bst95Frame> m_frame;
};

class BST95MsgFieldsGridTableAdapter : public CommonLib::GridTable {
public:
    explicit BST95MsgFieldsGridTableAdapter(std::shared_ptr<Bst95Frame> frame);
    std::string cellText(std::size_t row, std::string column) override;
    std::string cellMetaData(std::size_t row, std::size_t column) override;

private:
    std::shared_ptr<Bst95Frame> m_frame;
};

} // namespace QuorKitLib
