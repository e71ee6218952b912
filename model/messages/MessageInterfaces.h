#pragma once
#include <cstdint>
#include <memory>
#include <string>

class QuorZoz;

namespace CommonLib {
class IGrid;
}

// The faces through which messages and device records show themselves: as a small grid with
// title lines, as one row of a message list, as a table-model grid and as a byte buffer. The
// operations keep this order: both deliverables build them from the same source.

// A message: the key of the stream it belongs to and its wire form.
class IMessage {
public:
    virtual ~IMessage() = default;
    virtual std::string key() = 0;
    virtual std::shared_ptr<QuorZoz> toZoz() = 0;
};

class IMessageObject : public IMessage {
public:
    virtual std::shared_ptr<CommonLib::IGrid> grid() = 0;
};

// A small grid with title lines. Columns of cellText are chosen by heading text.
class IGridRender {
public:
    virtual unsigned titleCount() = 0;
    virtual std::string title(unsigned line) = 0;
    virtual unsigned rowCount() = 0;
    virtual unsigned columnCount() = 0;
    virtual std::string rowName(unsigned row) = 0;
    virtual std::string columnTitle(unsigned column) = 0;
    virtual std::string cellText(unsigned row, const std::string& heading) = 0;

protected:
    ~IGridRender() = default;
};

// A column of a message list. Renderers read only its kind; the list that owns the column
// keeps whatever else it needs beside it.
struct ListColumn {
    std::uint32_t kind = 0;
};

class IListRender {
public:
    virtual std::string listText(const ListColumn& column) = 0;

protected:
    ~IListRender() = default;
};

// Two flags and two texts shared by every grid renderer. Messages set them to false and empty
// and never read them.
struct RenderBaseProps {
    std::uint8_t renderFlag1 = 0;
    std::uint8_t renderFlag2 = 0;
    std::string renderText1;
    std::string renderText2;
};
