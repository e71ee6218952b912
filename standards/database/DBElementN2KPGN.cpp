/*
 * Builds the element for one PGN row: it picks the fields worth handling, adds them as children,
 * and derives the 16-byte record that describes the PGN and points at its fields. Child order
 * matters throughout, because the repeating group, called the tuple here, is recorded as a first
 * child index and a length. The tuple is recomputed after each added field and again when the
 * record is filled, and that step can also shorten the stored size.
 */
#include "standards/database/DBElementN2KPGN.h"

#include "standards/database/DBElementN2KField.h"
#include "standards/database/DBImageFormat.h"
#include "standards/database/DBMemImage.h"
#include "standards/database/DBRangeCheck.h"
#include "standards/database/TreeNode.h"
#include "standards/tables/LibN2K.h"
#include "standards/tables/LibN2KBinding.h"
#include "standards/tables/LibN2KTables.h"

namespace StandardsLib {

namespace {

    std::uint32_t referenceKindOf(std::uint32_t repositoryType)
    {
        // A type the library does not know yields kind 0, which makes the field a plain one rather
        // than a reference.
        const LibN2KRepositoryType_s* type = LibN2K_repositoryType(static_cast<int>(repositoryType));
        return type != nullptr ? type->referenceKind : 0;
    }

    bool isUnmappedClass(std::uint32_t dataClass)
    {
        // The last test relies on the numeric order of the class constants: a class numbered above
        // N2KCLASS_UNSIGNED counts as unmapped.
        return dataClass == N2KCLASS_BITS_ZERO_NULL || dataClass == N2KCLASS_SIGNED || dataClass > N2KCLASS_UNSIGNED;
    }

} // namespace

DBElementN2KPGN::DBElementN2KPGN(std::uint32_t row, std::string name, DBComposite* parent,
    std::vector<std::string>* unmapped, std::vector<std::string>* repeated)
    : DBComposite(static_cast<std::int32_t>(row), std::move(name), parent)
{
    // A row outside the table leaves row_ null and the element without children; the methods below
    // check for that and fall back to 0 or an empty name.
    if (row >= N2KTableSize::PGNS)
        return;
    row_ = &kN2KPGNs[row];
    size_ = row_->length;
    period_ = LibN2K_transmitPeriod(LibN2K_pgnPeriodIndex(*row_));
    priority_ = LibN2K_pgnPriority(*row_);
    // The PGN's fields lie consecutively in the field table, so first + k is the table row of
    // firstField[k]. With first 100, the third field is row 102, and that number also becomes the
    // child's index.
    const std::uint32_t first = row_->firstFieldIndex;
    const std::string pgnText = std::to_string(row_->pgn) + "-";
    for (std::uint32_t i = 0; i < row_->fieldCount; ++i) {
        const LibN2KPGNField_s& field = row_->firstField[i];
        const LibN2KFieldRepoMap_s* map = LibN2K_findFieldRepositoryMap(row_->pgn, field.fieldNumber);
        if (map != nullptr) {
            // The fields that name this one's reference and instance go in first: their indexes
            // to parent follow this adding order.
            for (std::uint32_t k = 0; k < row_->fieldCount; ++k) {
                // 255 means that the binding names no such field. The kind comes from the type of
                // the bound field, not from the field being added.
                if (map->referenceField != 255 && row_->firstField[k].fieldNumber == map->referenceField)
                    addField(first + k, nullptr, referenceKindOf(map->repositoryType), false);
            }
            for (std::uint32_t k = 0; k < row_->fieldCount; ++k) {
                if (map->instanceField != 255 && row_->firstField[k].fieldNumber == map->instanceField)
                    addField(first + k, nullptr, 0, true);
            }
            addField(first + i, map, 0, false);
            continue;
        }
        // Without a binding, a field becomes a child only if its class is unmapped or it is
        // repeated; others are left out. Unmapped ones are also reported as PGN and zero-based
        // position, such as "127488-2" for the third field.
        const std::uint32_t dataClass = LibN2K_ddClass(LibN2K_dd(field.ddIndex));
        if (isUnmappedClass(dataClass)) {
            addField(first + i, nullptr, 0, false);
            if (unmapped != nullptr)
                unmapped->push_back(pgnText + std::to_string(i));
        } else if (LibN2K_isRepeatedField(row_->pgn, i)) {
            addField(first + i, nullptr, 0, false);
            if (repeated != nullptr)
                repeated->push_back(pgnText + std::to_string(i));
        }
    }
}

DBElementN2KPGN::~DBElementN2KPGN() = default;

std::string DBElementN2KPGN::pgnName() const
{
    return row_ != nullptr && row_->name != nullptr ? row_->name : "";
}

void DBElementN2KPGN::addField(
    std::uint32_t fieldRow, const LibN2KFieldRepoMap_s* map, std::uint32_t referenceKind, bool instance)
{
    // The first adding wins: a row already present keeps its role and binding, and a later request
    // for it is ignored. This lets several bound fields share one reference or instance field
    // without duplicate entries.
    for (const auto& child : children())
        if (child->getIndex() == static_cast<std::int32_t>(fieldRow))
            return;
    addShared(std::make_shared<DBElementN2KField>(fieldRow, getName(), this, map, referenceKind, instance));
    computeTuple();
}

void DBElementN2KPGN::clearTuple()
{
    // 255 stands for no tuple, since 0 is a valid child index.
    tupleIndex_ = 255;
    tupleSize_ = 0;
    tupleBits_ = 0;
    countSource_ = 0;
}

void DBElementN2KPGN::computeTuple()
{
    if (row_ == nullptr) {
        clearTuple();
        return;
    }
    const std::uint32_t index = LibN2K_findPGNIndex(row_->pgn);
    if (index >= N2KTableSize::PGNS) {
        clearTuple();
        return;
    }
    const LibN2KPGN_s& table = kN2KPGNs[index];
    const LibN2KPGNField_s* group = nullptr;
    std::uint32_t bits = 0;
    // Only the first group counts: the loop ends once a field with a nonzero group size is found.
    // The inner bound stops a group size that runs past the last field.
    for (std::uint32_t i = 0; i < table.fieldCount && group == nullptr; ++i) {
        const std::uint32_t size = table.firstField[i].repeatGroupSize;
        if (size == 0)
            continue;
        group = &table.firstField[i];
        for (std::uint32_t k = i; k < i + size && k < table.fieldCount; ++k)
            bits += table.firstField[k].bitLength == 0xFFFF ? 65535u : table.firstField[k].bitLength;
    }
    if (group == nullptr || bits == 0) {
        clearTuple();
        return;
    }
    // Capped to fit the record's single byte. Fields of 8, 16 and 32 bits give 56, while a member
    // of length 0xFFFF pushes the sum to the cap.
    tupleBits_ = bits > 255 ? 255 : bits;

    bool found = false;
    std::uint32_t last = 0;
    // Takes the first unbroken run of repeated children and stops at the next child that is not
    // repeated. The count source comes from the run's first child. Children 3, 4 and 5 give index
    // 3 and size 3.
    for (const auto& child : children()) {
        const auto* field = dynamic_cast<const DBElementN2KField*>(child.get());
        const bool repeatedField = field != nullptr && field->repeated();
        if (repeatedField && !found) {
            found = true;
            tupleIndex_ = child->indexToParent();
            countSource_ = field->countSource();
            last = tupleIndex_;
        } else if (repeatedField) {
            last = child->indexToParent();
        } else if (found) {
            break;
        }
    }
    if (found) {
        tupleSize_ = last - tupleIndex_ + 1;
        return;
    }
    clearTuple();
    // The table has a group but no child belongs to it, so a size of 255 is replaced by the bytes
    // that precede the group: a group starting at bit 24 gives 3. clearTuple does not undo this.
    if (size_ == 255) {
        const std::uint32_t offset = group->bitOffset / 8u;
        size_ = offset > 255 ? 255 : offset;
    }
}

DBN2KPGNEntry_s DBElementN2KPGN::fillEntry()
{
    // Refreshes the tuple before it is copied. Together with storing group_ below, this is why the
    // method cannot be const.
    computeTuple();
    DBN2KPGNEntry_s entry {};
    entry.pgn = row_ != nullptr ? row_->pgn : 0;
    // No enabled field gives 0xFFFFFFFF, which the 16-bit field holds as 0xFFFF.
    entry.firstField = static_cast<std::uint16_t>(childCount() > 0 ? firstEnabledFinalIndex() : 0xFFFF);
    // Counting all children agrees with what is written, because the fields added here are enabled
    // exactly when this PGN is.
    entry.fieldCount = static_cast<std::uint8_t>(dbAssertRange(childCount(), 255));
    entry.size = static_cast<std::uint8_t>(dbAssertRange(size_, 255));
    entry.tupleIndex = static_cast<std::uint8_t>(dbAssertRange(tupleIndex_, 255));
    entry.tupleSize = static_cast<std::uint8_t>(dbAssertRange(tupleSize_, 255));
    entry.tupleBits = static_cast<std::uint8_t>(dbAssertRange(tupleBits_, 255));
    entry.countSource = static_cast<std::uint8_t>(dbAssertRange(countSource_, 255));
    entry.group = static_cast<std::uint8_t>(dbAssertRange(indexToParent(), 255));
    // The priority takes the low three bits, and bits 3-5 stay clear. A transmitted PGN of
    // priority 6 that is not received gives 0x86.
    entry.flags = static_cast<std::uint8_t>((tx_ == 1 ? 0x80 : 0) | (rx_ == 1 ? 0x40 : 0) | (priority_ & 7));
    entry.period = static_cast<std::uint16_t>(dbAssertRange(period_, 65535));
    group_ = entry.group;
    return entry;
}

int DBElementN2KPGN::writeEntry(DBMemImage& image, std::uint32_t key)
{
    if (key != kDBKeyN2KPGNs || !isEnabled())
        return 0;
    const DBN2KPGNEntry_s e = fillEntry();
    // Serialised byte by byte, low byte first, so the layout depends on neither struct padding nor
    // host byte order. PGN 127488 (0x1F200) begins 00 F2 01 00.
    const std::uint8_t bytes[16] = { static_cast<std::uint8_t>(e.pgn), static_cast<std::uint8_t>(e.pgn >> 8),
        static_cast<std::uint8_t>(e.pgn >> 16), static_cast<std::uint8_t>(e.pgn >> 24),
        static_cast<std::uint8_t>(e.firstField), static_cast<std::uint8_t>(e.firstField >> 8), e.fieldCount, e.size,
        e.tupleIndex, e.tupleSize, e.tupleBits, e.countSource, e.group, e.flags, static_cast<std::uint8_t>(e.period),
        static_cast<std::uint8_t>(e.period >> 8) };
    for (const std::uint8_t byte : bytes)
        image.writeByte(byte);
    image.alignAddress();
    return 1;
}

void DBElementN2KPGN::describe(QuorKitLib::TreeNode& node) const
{
    using QuorKitLib::describeLine;
    QuorKitLib::describeTitle(node, "%d:%s", row_ != nullptr ? static_cast<int>(row_->pgn) : 0, pgnName().c_str());
    DBLeaf::describe(node);
    describeLine(node, "Number variants: %d", 1);
    // With no enabled field the cast turns 0xFFFFFFFF into -1 here, whereas the record holds
    // 0xFFFF.
    describeLine(node, "First Field index: %d", static_cast<int>(firstEnabledFinalIndex()));
    describeLine(node, "Size(Bytes) %u", size_);
    describeLine(node, "Tx Rate %u ms", period_);
    // The tuple values are those of the last computation; describing does not refresh them.
    describeLine(node, "Tuple Index %u", tupleIndex_);
    describeLine(node, "Tuple Size %u", tupleSize_);
    describeLine(node, "Tuple Bits %u", tupleBits_);
    describeLine(node, "Received: %s", rx_ ? "Yes" : "No");
    describeLine(node, "Transmitted: %s", tx_ ? "Yes" : "No");
    const LibN2KRepositoryType_s* source = LibN2K_repositoryType(static_cast<int>(countSource_));
    describeLine(node, "Num Repeats %s", source != nullptr && source->name ? source->name : "");
}

} // namespace StandardsLib
