/*
 * Builds the sentence part of a gateway database from the NMEA 0183 tables and packs each enabled
 * sentence into a 20-byte record. populate creates an entry per usable table row; the entry's
 * constructor passes its field rows through takeField, which notes the multi-part positions and
 * the repeating tuple and adds child fields. Later writeEntry has fillRecord pack that state
 * together with rx, tx, talker and rate, which callers may change in between. The record layout is
 * shared with the report lists, which read the same byte positions.
 */
#include "standards/database/DBN183Sentence.h"

#include "standards/database/DBComponent.h"
#include "standards/database/DBImageFormat.h"
#include "standards/database/DBMemImage.h"
#include "standards/database/DBN183Field.h"
#include "standards/database/DBRangeCheck.h"
#include "standards/database/TreeNode.h"
#include "standards/tables/CN183Lib.h"
#include "standards/tables/LibN2KBinding.h"
#include "standards/tables/generated/N0183TableSizes.h"
#include "standards/tables/generated/N0183Vocabulary.h"

namespace StandardsLib {

namespace {

    // Puts three letters into the upper three bytes and leaves the lowest byte 0: "RMA" (0x52,
    // 0x4D, 0x41) becomes 0x524D4100. Exactly three characters are read, so the text must be at
    // least that long.
    std::uint32_t packFormatter(const char* letters)
    {
        std::uint32_t code = 0;
        for (int i = 0; i < 3; ++i)
            code |= static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(letters[i])))
                << (24 - 8 * i);
        return code;
    }

    const std::uint32_t kRMACode = packFormatter("RMA");

} // namespace

DBN183Sentence::DBN183Sentence(std::uint32_t row, std::string name, DBComposite* parent)
    : DBComposite(static_cast<std::int32_t>(row), std::move(name), parent)
{
    // The bounds check comes first, so the table is not asked for a row outside it. Without a row
    // the entry keeps its member defaults and has no children, which makes createEntry drop it.
    row_ = row < N0183TableSize::SENTENCES ? CN183Lib_sentenceAt(row) : nullptr;
    if (row_ == nullptr)
        return;
    talker = { row_->address[0], row_->address[1] };
    rate = row_->defaultPeriod;
    // The address starts with the two talker letters, so the formatter begins at its third
    // character.
    formatterCode_ = packFormatter(row_->address + 2);
    for (std::uint32_t k = 0; k < row_->fieldCount; ++k)
        takeField(row_->firstFieldIndex + k);
}

DBN183Sentence::~DBN183Sentence() = default;

// Sorts one field row into the entry: it may record a position, become a child, or both. If
// several rows have the same role, the last one wins.
void DBN183Sentence::takeField(std::uint32_t fieldRow)
{
    const CN183Field_s* field = CN183Lib_fieldAt(fieldRow);
    if (field == nullptr)
        return;
    bool make = false;
    switch (field->dataType) {
    // The total and number fields leave only their position behind, for multiPartCode, and never
    // become children. A sequence id is also a child when it has a repository type.
    case DT0183_SentTotal:
        totalField = static_cast<std::uint8_t>(field->fieldNumber);
        break;
    case DT0183_SentNum:
        numberField = static_cast<std::uint8_t>(field->fieldNumber);
        break;
    case DT0183_SeqMessageID:
        sequenceField = static_cast<std::uint8_t>(field->fieldNumber);
        make = field->repositoryType != 0;
        break;
    default:
        // Other fields become children when they are bound to a repository type or marked to be
        // kept; the rest are left out of the image.
        make = field->repositoryType != 0 || field->keep != 0;
        break;
    }
    if (!make)
        return;
    auto entry = std::make_shared<DBN183Field>(fieldRow, getName(), this);
    if (entry->row() == nullptr)
        return;
    addShared(entry);
    // A repeat size marks this child as the start of the repeating group, and its row supplies the
    // size, limit and repository type of the whole group.
    if (field->repeatSize != 0) {
        tupleStart = entry;
        tupleSize = field->repeatSize;
        tupleMax = field->repeatMaximum;
        tupleRepository = field->repeatRepositoryType;
    }
}

// Undoes packFormatter by taking the bytes at shifts 24, 16 and 8; the low byte is not part of the
// formatter.
std::string DBN183Sentence::getFormatter() const
{
    std::string letters;
    for (int shift = 24; shift >= 8; shift -= 8)
        letters.push_back(static_cast<char>(formatterCode_ >> shift));
    return letters;
}

std::string DBN183Sentence::getSentenceName() const
{
    return row_ != nullptr && row_->name != nullptr ? row_->name : "";
}

// Field positions count from 0 here: the total must be field 0 and the number field 1, otherwise
// the sentence is single. With a sequence id at field 2 the result is 3. An unset position is 0xFF
// and so fails these tests.
std::uint8_t DBN183Sentence::multiPartCode() const
{
    if (totalField != 0 || numberField != 1)
        return 0;
    return sequenceField == 2 ? 3 : 1;
}

std::uint8_t DBN183Sentence::tupleFieldIndex() const
{
    if (tupleRepository == 0)
        return 0xFF;
    // Fields without a repeat size are searched too, so the result can be an earlier child than
    // tupleStart.
    for (const auto& child : children()) {
        const auto* field = dynamic_cast<const DBN183Field*>(child.get());
        if (field != nullptr && field->row() != nullptr && field->row()->repeatRepositoryType == tupleRepository)
            return static_cast<std::uint8_t>(dbAssertRange(field->indexToParent(), 255));
    }
    return 0xFF;
}

// The range checks run before the first byte is stored, so an exception leaves both the record and
// groupId as they were. A rate of 70000, for example, exceeds 0xFFFF and throws.
void DBN183Sentence::fillRecord(std::uint8_t record[20])
{
    const std::uint8_t fieldCount = static_cast<std::uint8_t>(dbAssertRange(childCount(), 255));
    const std::uint8_t tupleIndex
        = tupleStart ? static_cast<std::uint8_t>(dbAssertRange(tupleStart->indexToParent(), 255)) : 0xFF;
    const std::uint8_t position = static_cast<std::uint8_t>(dbAssertRange(indexToParent(), 255));
    const std::uint16_t period = static_cast<std::uint16_t>(dbAssertRange(rate, 0xFFFF));
    const std::uint8_t tupleField = tupleFieldIndex();
    // RMA has the fixed group 200; any other sentence uses its position in the parent. The
    // position is range-checked in both cases.
    const std::uint8_t group = formatterCode_ == kRMACode ? 200 : position;
    const std::uint16_t firstField = static_cast<std::uint16_t>(firstEnabledFinalIndex());
    // The low two bits hold the multi-part code. A transmit-only multi-part sentence that starts
    // with '!' and has neither sequence id nor event flag gives 0x80 | 0x04 | 0x01 = 0x85.
    const std::uint8_t flags = static_cast<std::uint8_t>(multiPartCode()
        | (row_ != nullptr && row_->startCharacter == '!' ? 0x04 : 0)
        | (row_ != nullptr && row_->eventFlag ? 0x20 : 0) | (rx ? 0x40 : 0) | (tx ? 0x80 : 0));
    // The code is stored low byte first, so RMA is written as 00 41 4D 52 and a reader finds the
    // first letter in byte 3.
    for (int b = 0; b < 4; ++b)
        record[b] = static_cast<std::uint8_t>(formatterCode_ >> (8 * b));
    record[4] = record[6] = static_cast<std::uint8_t>(talker[0]);
    record[5] = record[7] = static_cast<std::uint8_t>(talker[1]);
    record[8] = static_cast<std::uint8_t>(firstField);
    record[9] = static_cast<std::uint8_t>(firstField >> 8);
    record[10] = fieldCount;
    record[11] = flags;
    record[12] = tupleIndex;
    record[13] = tupleSize;
    record[14] = static_cast<std::uint8_t>(tupleRepository);
    record[15] = tupleMax;
    record[16] = tupleField;
    record[17] = group;
    record[18] = static_cast<std::uint8_t>(period);
    record[19] = static_cast<std::uint8_t>(period >> 8);
    groupId = group;
}

int DBN183Sentence::writeEntry(DBMemImage& image, std::uint32_t key)
{
    if (key != kDBKeyN183Sentences || !isEnabled())
        return 0;
    std::uint8_t record[20];
    // Packing into a local buffer first means that a range error is thrown before any byte of this
    // record reaches the image.
    fillRecord(record);
    for (const std::uint8_t byte : record)
        image.writeByte(byte);
    // With an alignment of 8, a record begun at an aligned address ends at offset 20 and the next
    // one starts at offset 24.
    image.alignAddress();
    return 1;
}

void DBN183Sentence::describe(QuorKitLib::TreeNode& node) const
{
    using QuorKitLib::describeLine;
    static const char* const kMultiPart[] = { "Not Multi part", "Std Multi part", "", "Std Multi part + Seq message ID" };
    QuorKitLib::describeTitle(node, "%s - %s", getFormatter().c_str(), getSentenceName().c_str());
    DBLeaf::describe(node);
    describeLine(node, "First Field index %d", static_cast<int>(firstEnabledFinalIndex()));
    describeLine(node, "Tx Rate %u ms", rate);
    // Shows 255 until fillRecord has run, since the group is worked out there.
    describeLine(node, "Group ID %u", static_cast<unsigned>(groupId));
    describeLine(node, "Multi Part Settings : %s", kMultiPart[multiPartCode()]);
    describeLine(node, "N183 Field Size %d", static_cast<int>(childCount()));
    if (tupleSize == 0)
        return;
    describeLine(node, "First tuple field index: %d", tupleStart ? static_cast<int>(tupleStart->indexToParent()) : 255);
    describeLine(node, "Tuple size: %d", tupleSize);
    describeLine(node, "Tuple max : %d", tupleMax);
    const LibN2KRepositoryType_s* repository = LibN2K_repositoryType(static_cast<int>(tupleRepository));
    describeLine(node, "Tuple repos : %s", repository && repository->name ? repository->name : "");
    describeLine(node, "Tuple Field Index : %d", tupleFieldIndex());
}

DBN183Sentences::DBN183Sentences(std::int32_t index, std::string name, DBComposite* parent)
    : DBComposite(index, std::move(name), parent)
{
}

DBN183Sentences::~DBN183Sentences() = default;

void DBN183Sentences::describe(QuorKitLib::TreeNode& node) const
{
    node.setText("NMEA 0183 Sentences " + getName());
    node.setFlag(true);
}

// The new entry already points to this parent but joins the children only after the check; a
// rejected one is freed when the shared pointer goes out of scope.
std::shared_ptr<DBN183Sentence> DBN183Sentences::createEntry(std::uint32_t row)
{
    auto entry = std::make_shared<DBN183Sentence>(row, getName(), this);
    if (entry->row() == nullptr || entry->childCount() == 0)
        return nullptr;
    addShared(entry);
    return entry;
}

void DBN183Sentences::populate()
{
    // Clearing first keeps a second call from doubling the entries. It also discards changes made
    // to the old ones, such as their rates.
    clearChildren();
    for (std::uint32_t row = 0; row < N0183TableSize::SENTENCES; ++row)
        createEntry(row);
}

void DBN183Sentences::disableAll()
{
    for (const auto& child : children())
        if (auto* sentence = dynamic_cast<DBN183Sentence*>(child.get()))
            sentence->rx = sentence->tx = 0;
}

DBN183Sentence* DBN183Sentences::findByFormatterCode(std::uint32_t code) const
{
    // The first match wins, so a later entry with the same formatter is not reached through this
    // search.
    for (const auto& child : children())
        if (auto* sentence = dynamic_cast<DBN183Sentence*>(child.get()))
            if ((sentence->formatterCode() & 0xFFFFFF00u) == (code & 0xFFFFFF00u))
                return sentence;
    return nullptr;
}

DBN183Sentences* DBComponent::getN183Sentences(const std::string& name)
{
    // A component of another type gives null, as does a null from findComponent.
    return dynamic_cast<DBN183Sentences*>(findComponent(name));
}

} // namespace StandardsLib
