/*
 * Turns one row of the PGN field table, plus an optional repository binding, into the 8-byte
 * record that an image holds for that field. The constructor settles the field's role as bound
 * data, reference, instance or plain, and copies the binding's settings. Writing later packs them
 * with the row's position and data dictionary index. The element has no enabled state of its own
 * but follows its parent, so a disabled PGN writes none of its fields.
 */
#include "standards/database/DBElementN2KField.h"

#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "standards/database/DBComposite.h"
#include "standards/database/DBImageFormat.h"
#include "standards/database/DBMemImage.h"
#include "standards/database/TreeNode.h"
#include "standards/tables/LibN2K.h"
#include "standards/tables/LibN2KBinding.h"
#include "standards/tables/LibN2KTables.h"

#include <stdexcept>

namespace StandardsLib {

namespace {

    const char* trueFalse(bool value)
    {
        return value ? "True" : "False";
    }

} // namespace

DBElementN2KField::DBElementN2KField(std::uint32_t fieldRow, std::string name, DBComposite* parent,
    const LibN2KFieldRepoMap_s* map, std::uint32_t referenceKind, bool instance)
    : DBLeaf(static_cast<std::int32_t>(fieldRow), std::move(name), parent)
    , fieldRow_(nullptr)
    , referenceKind_(referenceKind)
    , isInstance_(instance ? 1 : 0)
{
    // Both role checks compare arguments only, so a contradictory request throws before the table
    // is touched.
    if (map != nullptr && instance)
        throw CommonLib::QuorErr(QVN_ERR_DB_INCONSISTENT_FIELD,
            "Field cannot be both a repository (data) and instance at the same time", "DBElementN2KField");
    if (map == nullptr && referenceKind != 0 && instance)
        throw CommonLib::QuorErr(QVN_ERR_DB_INCONSISTENT_FIELD,
            "Field cannot be both a reference type and instance at the same time", "DBElementN2KField");
    // A binding outranks a reference kind: with a map the kind is still stored, but the field does
    // not count as a reference.
    isReference_ = map == nullptr && referenceKind != 0 ? 1 : 0;
    // This must precede the table access below. Once construction succeeds fieldRow_ is non-null,
    // which is why the other methods use it unchecked.
    if (fieldRow >= N2KTableSize::PGN_FIELDS)
        throw std::out_of_range("DBElementN2KField ctor failed");
    fieldRow_ = &kN2KPGNFields[fieldRow];
    if (map != nullptr) {
        repositoryType_ = static_cast<int>(map->repositoryType);
        referenceField_ = map->referenceField;
        critical_ = map->critical;
        countsAsValid_ = map->countsAsValid;
        nullCheck_ = map->nullCheck;
        if (const LibN2KRepositoryType_s* type = LibN2K_repositoryType(repositoryType_))
            countSource_ = type->countSource;
    }
    repeated_ = LibN2K_isRepeatedField(fieldRow_->pgn, fieldRow_->fieldNumber) ? 1 : 0;
}

DBElementN2KField::~DBElementN2KField() = default;

void DBElementN2KField::collectRepositoryTypes(std::set<int>& types) const
{
    // A field without a binding contributes type 0, so the set can contain 0.
    types.insert(repositoryType_);
}

bool DBElementN2KField::isEnabled() const
{
    return getParent() != nullptr && getParent()->isEnabled();
}

void DBElementN2KField::fillEntry(std::uint8_t entry[8]) const
{
    // Bits 0-4 hold the switches, bit 5 stays clear and bits 6-15 hold the low ten bits of the
    // dictionary index. A critical field with index 5 and no other switch gives 0x0141, stored as
    // 0x41, 0x01.
    const std::uint16_t flags = static_cast<std::uint16_t>((critical_ ? 0x01 : 0) | (countsAsValid_ ? 0x02 : 0)
        | (nullCheck_ ? 0x04 : 0) | (isReference_ ? 0x08 : 0) | (isInstance_ ? 0x10 : 0)
        | ((fieldRow_->ddIndex & 0x3FF) << 6));
    entry[0] = static_cast<std::uint8_t>(flags);
    entry[1] = static_cast<std::uint8_t>(flags >> 8);
    entry[2] = static_cast<std::uint8_t>(fieldRow_->bitOffset);
    entry[3] = static_cast<std::uint8_t>(fieldRow_->bitOffset >> 8);
    entry[4] = static_cast<std::uint8_t>(fieldRow_->bitLength);
    entry[5] = static_cast<std::uint8_t>(fieldRow_->bitLength >> 8);
    entry[6] = fieldRow_->fieldNumber;
    // One byte serves two meanings; flag 0x08 tells a reader which applies. Only the low eight
    // bits survive the cast.
    entry[7] = static_cast<std::uint8_t>(isReference_ ? referenceKind_ : static_cast<std::uint32_t>(repositoryType_));
}

int DBElementN2KField::writeEntry(DBMemImage& image, std::uint32_t key)
{
    // The result is the number of entries written, so a foreign key or a disabled parent gives 0
    // and leaves the image untouched.
    if (key != kDBKeyN2KFields || !isEnabled())
        return 0;
    std::uint8_t entry[8];
    fillEntry(entry);
    for (const std::uint8_t byte : entry)
        image.writeByte(byte);
    image.alignAddress();
    return 1;
}

void DBElementN2KField::describe(QuorKitLib::TreeNode& node) const
{
    using QuorKitLib::describeLine;
    QuorKitLib::describeTitle(node, "%d: %s", fieldRow_->fieldNumber, fieldRow_->name ? fieldRow_->name : "");
    DBLeaf::describe(node);
    describeLine(node, "FieldNum:%d", fieldRow_->fieldNumber);
    describeLine(node, "field_size_bits_:%d", fieldRow_->bitLength);
    describeLine(node, "FieldPosBits:%d", fieldRow_->bitOffset);
    // Splits the bit offset for reading: offset 20 is shown as 2:4, the fifth bit of the third
    // byte.
    describeLine(node, "Field Index As Bytes::Bits:%d:%d", fieldRow_->bitOffset / 8, fieldRow_->bitOffset % 8);
    describeLine(node, "rdt_:%d", repositoryType_);
    describeLine(node, "DDIndex:%d", fieldRow_->ddIndex);
    const LibN2KRepositoryType_s* type = LibN2K_repositoryType(repositoryType_);
    describeLine(node, "Repository %s", type != nullptr && type->name ? type->name : "No Datatype defined");
    describeLine(node, "ModifierFieldNum: %d", referenceField_);
    describeLine(node, "Reference Type:%d", static_cast<int>(referenceKind_));
    describeLine(node, "Critical: %s", trueFalse(critical_));
    describeLine(node, "Include in valid count: %s", trueFalse(countsAsValid_));
    describeLine(node, "Use Null Check: %s", trueFalse(nullCheck_));
}

} // namespace StandardsLib
