/*
 * Turns one row of the NMEA 0183 field table into a leaf of the database tree and into 8 image
 * bytes. The constructor looks the row up once, and the other methods work from that pointer,
 * which stays null for an unknown row. When the image is built, writeEntry checks key, row and
 * enabled state before fillEntry packs the bytes. The receive and transmit switches sit in the
 * parent sentence, so a field has no switch of its own.
 */
#include "standards/database/DBN183Field.h"

#include "standards/database/DBComposite.h"
#include "standards/database/DBImageFormat.h"
#include "standards/database/DBMemImage.h"
#include "standards/database/TreeNode.h"
#include "standards/tables/CN183Lib.h"
#include "standards/tables/LibN2KBinding.h"
#include "standards/tables/generated/N0183TableSizes.h"

namespace StandardsLib {

DBN183Field::DBN183Field(std::uint32_t fieldRow, std::string name, DBComposite* parent)
    : DBLeaf(static_cast<std::int32_t>(fieldRow), std::move(name), parent)
{
    if (fieldRow >= N0183TableSize::FIELDS)
        return;
    row_ = CN183Lib_fieldAt(fieldRow);
    if (row_ == nullptr)
        return;
    decimals_ = row_->decimals;
    critical_ = row_->critical;
    countsAsValid_ = row_->countsAsValid;
}

DBN183Field::~DBN183Field() = default;

// Both types go in as they stand, 0 included; equal ones leave a single element in the set.
void DBN183Field::collectRepositoryTypes(std::set<int>& types) const
{
    if (row_ == nullptr)
        return;
    types.insert(static_cast<int>(row_->repositoryType));
    types.insert(static_cast<int>(row_->repeatRepositoryType));
}

// Follows the parent, so turning a sentence's rx and tx off also keeps its fields out of the
// image. A field without a parent is disabled.
bool DBN183Field::isEnabled() const
{
    return getParent() != nullptr && getParent()->isEnabled();
}

// Reads row_ without a check, so the caller must know that the field has a row.
void DBN183Field::fillEntry(std::uint8_t entry[8]) const
{
    entry[0] = static_cast<std::uint8_t>(row_->fieldNumber);
    entry[1] = static_cast<std::uint8_t>(row_->dataType);
    entry[2] = static_cast<std::uint8_t>(row_->unitType);
    entry[3] = row_->unitSymbolField;
    entry[4] = static_cast<std::uint8_t>(row_->repositoryType);
    entry[5] = decimals_;
    entry[6] = row_->validityField;
    // One byte holds three flags and a kind of 0 to 7. A critical field that counts as valid,
    // without linked units and of kind 2, gives 0x80 | 0x40 | 2 = 0xC2. The report lists test 0x80
    // and 0x40 in this byte, so both sides must change together.
    entry[7] = static_cast<std::uint8_t>((critical_ ? 0x80 : 0) | (countsAsValid_ ? 0x40 : 0)
        | (row_->linkedUnits ? 0x20 : 0) | (row_->validityKind & 7));
}

int DBN183Field::writeEntry(DBMemImage& image, std::uint32_t key)
{
    if (key != kDBKeyN183Fields || row_ == nullptr || !isEnabled())
        return 0;
    std::uint8_t entry[8];
    fillEntry(entry);
    for (const std::uint8_t byte : entry)
        image.writeByte(byte);
    image.alignAddress();
    return 1;
}

void DBN183Field::describe(QuorKitLib::TreeNode& node) const
{
    using QuorKitLib::describeLine;
    if (row_ == nullptr) {
        DBLeaf::describe(node);
        return;
    }
    const auto trueFalse = [](bool value) { return value ? "True" : "False"; };
    QuorKitLib::describeTitle(node, "%d: %s", static_cast<int>(row_->fieldNumber), row_->name ? row_->name : "");
    DBLeaf::describe(node);
    // The lookups can give null, and so can a name; an empty text is then passed on, because null
    // must not reach a %s.
    const CN183DataType_s* type = CN183Lib_dataType(row_->dataType);
    describeLine(node, "Field Type : %s(%d)", type && type->name ? type->name : "", static_cast<int>(row_->dataType));
    const LibN2KRepositoryType_s* repository = LibN2K_repositoryType(static_cast<int>(row_->repositoryType));
    describeLine(node, "Repository : %s(%d)", repository && repository->name ? repository->name : "",
        static_cast<int>(row_->repositoryType));
    describeLine(node, "Unit Symbol Field Num : %d", row_->unitSymbolField);
    const CN183UnitType_s* unit = CN183Lib_unitType(row_->unitType);
    describeLine(node, "Unit Type  : %s(%d)", unit && unit->symbol ? unit->symbol : "", static_cast<int>(row_->unitType));
    describeLine(node, "Number of DP : %d", row_->decimals);
    if (row_->validityField == 0xFF)
        describeLine(node, "Validity Field : None (0xff)");
    else
        describeLine(node, "Validity Field %d", row_->validityField);
    describeLine(node, "Critical: %s", trueFalse(critical_));
    describeLine(node, "Include in valid count: %s", trueFalse(countsAsValid_));
    describeLine(node, "DevStatus: %s", row_->state ? row_->state : "");
}

} // namespace StandardsLib
