/*
 * Presents one byte buffer as the three tables of a grid. Each adapter moves its bytes into a
 * single shared, constant buffer and hands it to a list table, a title table and a byte-per-row
 * table, so the three agree without holding copies of their own. The tables fix their row count
 * and column names on construction and build cell text afresh on each request. For log elements,
 * the list and title tables also read the first byte as the element type.
 */
#include "runtime/protocol/view/ByteGridAdapters.h"

#include "runtime/protocol/ebl/EblFormat.h"

#include <cstdio>

namespace QuorKitLib {

namespace {

constexpr const char* kByteRowOutOfRange = "Row Out Of Range";
constexpr const char* kByteColumnOutOfRange = "Column Out Of Range";

// The arguments go through C varargs, so each must match its conversion exactly, hence the casts
// at the callers. Text beyond 63 characters is cut off.
template <class... Args> std::string printed(const char* format, Args... args)
{
    char text[64];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// Two upper-case digits per byte with a space between pairs: 0A and FF give "0A FF". Empty input
// gives empty text.
std::string hexPairs(const std::vector<std::uint8_t>& bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(bytes.size() * 3);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            text += ' ';
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
    }
    return text;
}

// An empty buffer counts as type 0, so callers need no length check of their own.
std::uint8_t elementType(const std::vector<std::uint8_t>& bytes) { return bytes.empty() ? 0 : bytes[0]; }

SharedBytes share(std::vector<std::uint8_t> bytes)
{
    return std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
}

} // namespace

// hexFormat is kept as a pointer, not copied, so it must outlive the table; the adapters pass
// string literals. It must consume exactly one unsigned value.
ByteFieldsGridTable::ByteFieldsGridTable(SharedBytes bytes, const char* hexFormat)
    : GridTable("fields", "Quorbuf data", true)
    , m_bytes(std::move(bytes))
    , m_hexFormat(hexFormat)
{
    // The parameter has been moved from by now, so the size has to come from the member.
    setRowCount(m_bytes->size());
    setColumnNames({ "Index", "Hex", "Decimal", "Char" });
}

std::string ByteFieldsGridTable::cellText(std::size_t row, std::string column)
{
    // Must come before the indexing below, which is unchecked.
    if (row >= m_bytes->size())
        return kByteRowOutOfRange;
    const unsigned byte = (*m_bytes)[row];
    if (column == "Index")
        return printed("%u", static_cast<unsigned>(row));
    if (column == "Hex")
        return printed(m_hexFormat, byte);
    if (column == "Decimal")
        return printed("%u", byte);
    if (column == "Char")
        return byte > 31 ? std::string(1, static_cast<char>(byte)) : std::string();
    return kByteColumnOutOfRange;
}

std::string ByteFieldsGridTable::cellMetaData(std::size_t row, std::size_t column)
{
    // Takes the column by index, where cellText takes it by name; both limits are those set in the
    // constructor.
    return row < rowCount() && column < columnCount() ? "Valid" : "Error";
}

std::string ByteFieldsGridTable::rowId(std::size_t row) { return printed("field = %d", static_cast<int>(row)); }

QuorZozListViewGridTable::QuorZozListViewGridTable(SharedBytes bytes)
    : GridTable("list", "QuorZoz", true)
    , m_bytes(std::move(bytes))
{
    setRowCount(1);
    setColumnNames({ "Size", "Data" });
}

std::string QuorZozListViewGridTable::cellText(std::size_t row, std::string column)
{
    if (row >= 1)
        return kByteRowOutOfRange;
    if (column == "Size")
        return std::to_string(m_bytes->size());
    if (column == "Data")
        return hexPairs(*m_bytes);
    return {};
}

QuorZozGridTableTitleAdapter::QuorZozGridTableTitleAdapter(SharedBytes bytes)
    : GridTable("title", "QuorZoz", true)
    , m_bytes(std::move(bytes))
{
    setRowCount(3);
    setColumnNames({ "" });
}

std::string QuorZozGridTableTitleAdapter::cellText(std::size_t row, std::string)
{
    // The table has a single column, so the row alone selects the text.
    switch (row) {
    case 0:
        return "Binary data";
    case 1:
        return "Binary data shown as an array";
    case 2:
        return printed("%u data bytes", static_cast<unsigned>(m_bytes->size()));
    default:
        return "Bad row";
    }
}

EBLElementListViewGridTable::EBLElementListViewGridTable(SharedBytes bytes)
    : GridTable("list", "QuorZoz", true)
    , m_bytes(std::move(bytes))
{
    setRowCount(1);
    setColumnNames({ "Line", "Name", "Size", "Data" });
}

std::string EBLElementListViewGridTable::cellText(std::size_t row, std::string column)
{
    if (row >= 1)
        return kByteRowOutOfRange;
    // Read again on each call; the buffer is constant, so the answer can't change between cells.
    const bool version = elementType(*m_bytes) == QCCompLib::EBL_ELEMENT_VERSION;
    if (column == "Name")
        return version ? "EBL File Version" : "Unknown EBL Element";
    if (column == "Size")
        return std::to_string(m_bytes->size());
    if (column == "Data") {
        if (!version)
            return hexPairs(*m_bytes);
        // The version is a little-endian 32-bit number in bytes 1 to 4, after the type byte, in
        // thousandths. Going from byte 4 down puts the highest byte in first, and a byte missing
        // from a short element counts as 0. Bytes D2 04 00 00 make 1234, shown as "v1.234".
        std::uint32_t value = 0;
        for (std::size_t i = 4; i >= 1; --i)
            value = value << 8 | (i < m_bytes->size() ? (*m_bytes)[i] : 0);
        return printed("v%01.3f", value / 1000.0);
    }
    return {};
}

EBLElementGridTableTitleAdapter::EBLElementGridTableTitleAdapter(SharedBytes bytes)
    : GridTable("title", "QuorZoz", true)
    , m_bytes(std::move(bytes))
{
    setRowCount(3);
    setColumnNames({ "" });
}

std::string EBLElementGridTableTitleAdapter::cellText(std::size_t row, std::string)
{
    const std::uint8_t type = elementType(*m_bytes);
    switch (row) {
    case 0:
        return printed("EBL Element 0x%02X", static_cast<unsigned>(type));
    case 1:
        return type == QCCompLib::EBL_ELEMENT_VERSION ? "EBL File Version Information" : "Unknown EBL File element";
    case 2:
        return printed("%u data bytes", static_cast<unsigned>(m_bytes->size()));
    default:
        return "Bad row";
    }
}

QuorZozGridAdapter::QuorZozGridAdapter(std::vector<std::uint8_t> bytes, int)
    : Grid("QuorZoz")
{
    // One buffer for all three tables; each holds a reference, and the last one to go frees it.
    const SharedBytes shared = share(std::move(bytes));
    addTable(std::make_shared<QuorZozListViewGridTable>(shared));
    addTable(std::make_shared<QuorZozGridTableTitleAdapter>(shared));
    addTable(std::make_shared<ByteFieldsGridTable>(shared, "0x%02X"));
}

EBLElementGridAdapter::EBLElementGridAdapter(std::vector<std::uint8_t> bytes, int)
    : Grid("EBL Element")
{
    const SharedBytes shared = share(std::move(bytes));
    addTable(std::make_shared<EBLElementListViewGridTable>(shared));
    addTable(std::make_shared<EBLElementGridTableTitleAdapter>(shared));
    // Unlike the plain byte grid, the hex column here is not padded to two digits.
    addTable(std::make_shared<ByteFieldsGridTable>(shared, "0x%X"));
}

} // namespace QuorKitLib
