/*
 * Ties a gateway configuration to its device, its two port settings and its PGN and sentence
 * tables. With a device attached, reading and writing look it up, then run a task over the
 * described controls inside onDevicePlace; the get and set methods move the same controls and
 * tables to and from property trees. The port controls are found by name among those described
 * before, and one not found is passed over. The tables live in m_grid, filled when observers are
 * bound or when table data are first needed, and emptied when the observers are unbound.
 */
#include "app/config/documents/KTRDocumentControls.h"

#include "app/config/documents/IDocumentServices.h"
#include "app/config/documents/SelectorValues.h"
#include "app/config/grids/DBElementN2KPGNsGridTableAdaptor.h"
#include "app/config/grids/DBN183SentencesGridTableAdaptor.h"
#include "app/config/ports/ReadControlsConfigTask.h"
#include "app/config/ports/WriteControlsConfigTask.h"
#include "common/json/JsonMembers.h"
#include "common/tables/Grid.h"
#include "common/tables/IGridObserver.h"
#include "model/devices/NMEADeviceInfo.h"
#include "standards/database/DBBuilder.h"
#include "standards/database/selectors/SelectBaudRate.h"
#include "standards/database/selectors/SelectListGeneric.h"
#include "standards/database/ui/IUiClient.h"
#include "standards/database/ui/UiChoice.h"

#include <boost/property_tree/ptree.hpp>

#include <stdexcept>

using boost::property_tree::ptree;

// The grid starts without tables. The services are kept by reference, so they have to outlive the
// document.
KTRDocumentControls::KTRDocumentControls(std::string description, std::string name, std::uint64_t deviceId,
    bool synchronised, int translateType, IDocumentServices& services)
    : DocumentControls(std::move(description), std::move(name), 1, deviceId, synchronised, translateType)
    , m_grid(std::make_shared<CommonLib::Grid>("ktr_config"))
    , m_services(services)
{
}

KTRDocumentControls::~KTRDocumentControls()
{
    // The tables leave the builder's observers before the builder goes.
    m_grid->clear();
}

// Callers rule out device id 0 first, so an empty answer here means that a device once attached
// has gone, which is an error and not the offline case.
std::shared_ptr<QuorKitLib::NMEADeviceInfo> KTRDocumentControls::attachedDevice()
{
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> device = m_services.findDevice(getAttachedDevice());
    if (!device)
        throw std::runtime_error("The selected device is no longer available");
    return device;
}

// Returns 0 without any transfer for an offline document or a blank database. The device is looked
// up before the blank test, so a device that has gone throws even when there is nothing to read.
int KTRDocumentControls::readFromDevice()
{
    if (getAttachedDevice() == 0)
        return 0;
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> device = attachedDevice();
    if (isDatabaseBlank())
        return 0;
    // The lambda captures by reference, which holds because onDevicePlace returns the code of the
    // work and so has run it by then. An exception from it skips the status update below.
    const int rc = m_services.onDevicePlace(device, [&](std::shared_ptr<QCCompLib::IEndPoint> endPoint) {
        QuorKitLib::ReadControlsConfigTask task(std::move(endPoint), m_services.eventObserver(),
            m_services.programLogger(), m_services.logger(), device, describedControls(), m_services.deviceRecords());
        return task.execute();
    });
    // The status says what the read did not find.
    updateStatusText();
    return rc;
}

std::string KTRDocumentControls::unknownSettingsText() const
{
    // Gives the selector only when it exists and shows none of its items. A control that was never
    // described therefore counts as nothing unknown.
    const auto noneChosen = [this](const char* name) {
        const auto* selector = dynamic_cast<const QuorKitLib::SelectBaudRate*>(findDescribed(name));
        return selector != nullptr && !QuorKitLib::showsAnItem(*selector) ? selector : nullptr;
    };
    const QuorKitLib::SelectBaudRate* baud = noneChosen(kBaudRateName);
    // A P-code the gateway reports that is no setting (its session state) says nothing of the
    // setting it keeps.
    const bool pCodeUnknown = noneChosen(kPCodesName) != nullptr;
    // Two cases have no baud item chosen: no rate is known at all, or a rate is known that the
    // list does not hold. Only the second has a number to show.
    if (baud != nullptr && !baud->hasCurrent())
        return pCodeUnknown ? "the gateway's baud rate and P-code setting are not known"
                            : "the gateway's baud rate is not known";
    // With a current rate of 57600 outside the list and no P-code chosen, the result is "the
    // gateway's baud rate of 57600 is none the page offers, and its P-code setting is not known".
    std::string text = baud != nullptr
        ? "the gateway's baud rate of " + std::to_string(baud->current()) + " is none the page offers"
        : std::string();
    if (pCodeUnknown)
        text += text.empty() ? "the gateway's P-code setting is not known" : ", and its P-code setting is not known";
    return text;
}

int KTRDocumentControls::writeToDevice()
{
    // Cleared before anything can return or throw, so that the result of an earlier write is not
    // taken for this one's.
    m_lastWrite = {};
    if (getAttachedDevice() == 0)
        return 0;
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> device = attachedDevice();
    return m_services.onDevicePlace(device, [&](std::shared_ptr<QCCompLib::IEndPoint> endPoint) {
        QuorKitLib::WriteControlsConfigTask task(std::move(endPoint), m_services.eventObserver(),
            m_services.programLogger(), m_services.logger(), device, describedControls(), m_services.scheduler(),
            m_services.deviceRecords());
        const int code = task.execute();
        // Taken whatever the code is, since the task ends with this lambda; a write that failed
        // still leaves its record. If execute throws, the record stays empty.
        m_lastWrite = task.written();
        return code;
    });
}

// Replaces the tables in the grid. One observer alone gets just its own table; two observers, or
// none, get both tables. A builder that is not a DBBuilderTranslate leaves the grid as it was.
void KTRDocumentControls::makeTables(CommonLib::IGridObserver* pgnObserver, CommonLib::IGridObserver* sentenceObserver)
{
    auto* builder = dynamic_cast<StandardsLib::DBBuilderTranslate*>(&getBuilder());
    if (builder == nullptr)
        return;
    m_grid->clear();
    // The builder is given a plain pointer to the table, while the grid holds the shared one that
    // keeps it alive. A new observer is notified at once, so it need not wait for the first change
    // to learn of the table.
    const auto add = [&](std::shared_ptr<CommonLib::GridTable> table, StandardsLib::DBGridObserver* follower,
                         CommonLib::IGridObserver* observer) {
        builder->addGridObserver(follower);
        m_grid->addTable(table);
        if (observer != nullptr) {
            table->addObserver(observer);
            table->notifyGridChanged(std::dynamic_pointer_cast<CommonLib::IGrid>(table));
        }
    };
    if (pgnObserver != nullptr || sentenceObserver == nullptr) {
        auto pgns = std::make_shared<QuorKitLib::DBElementN2KPGNsGridTableAdaptor>(*builder);
        add(pgns, pgns.get(), pgnObserver);
    }
    if (sentenceObserver != nullptr || pgnObserver == nullptr) {
        auto sentences = std::make_shared<QuorKitLib::DBN183SentencesGridTableAdaptor>(*builder);
        add(sentences, sentences.get(), sentenceObserver);
    }
}

void KTRDocumentControls::bindGridObservers(
    CommonLib::IGridObserver* pgnObserver, CommonLib::IGridObserver* sentenceObserver)
{
    // Two nulls mean unbinding here, whereas makeTables takes them as a call for both tables; the
    // case has to be caught before that call.
    if (pgnObserver == nullptr && sentenceObserver == nullptr) {
        m_grid->clear();
        return;
    }
    makeTables(pgnObserver, sentenceObserver);
}

void KTRDocumentControls::getPortSettings(ptree& tree)
{
    // Where no value is chosen the configuration has no such setting: it writes none.
    QuorKitLib::IUiClient* baud = findDescribed(kBaudRateName);
    if (baud != nullptr && QuorKitLib::showsAnItem(*baud))
        tree.put("serial_baud_rate", baud->getText());
    QuorKitLib::IUiClient* pCodes = findDescribed(kPCodesName);
    if (pCodes != nullptr && QuorKitLib::showsAnItem(*pCodes))
        tree.put("p_code", pCodes->getText());
}

// Works in three steps: read both texts, match both to items, then set both. A P-code that is
// refused thus throws while the baud rate is still unchanged.
void KTRDocumentControls::setPortSettings(const ptree& tree, const CommonLib::JsonTextObjects& objects)
{
    QuorKitLib::IUiClient* baud = findDescribed(kBaudRateName);
    QuorKitLib::IUiClient* pCodes = findDescribed(kPCodesName);
    const auto given = [&](const char* key, QuorKitLib::IUiClient* client) {
        const auto value = tree.get_child_optional(key);
        return value && client != nullptr ? valueText(*value, pageLabel(*client), objects) : std::string();
    };
    // A text is non-empty only when its client exists, which is what allows the clients to be
    // dereferenced in the matching below.
    const std::string baudText = given("serial_baud_rate", baud);
    const std::string pCodeText = given("p_code", pCodes);
    // Both values are checked before either is taken.
    const std::string baudItem = baudText.empty() ? "" : itemNamedOrRefused(*baud, pageLabel(*baud), baudText);
    const std::string pCodeItem = pCodeText.empty() ? "" : itemNamedOrRefused(*pCodes, pageLabel(*pCodes), pCodeText);
    // A value that is absent or empty leaves none chosen, so that a send leaves the gateway's own.
    const auto take = [](QuorKitLib::IUiClient* client, const std::string& item) {
        if (client == nullptr)
            return;
        if (!item.empty())
            client->setText(item, true);
        else if (auto* list = dynamic_cast<QuorKitLib::SelectListGeneric*>(client))
            list->clearChoice();
    };
    take(baud, baudItem);
    take(pCodes, pCodeItem);
}

// Tables that are already bound are written as they stand; with an empty grid both are made first,
// without observers.
void KTRDocumentControls::getGridData(ptree& list)
{
    if (m_grid->tableCount() == 0)
        makeTables(nullptr, nullptr);
    m_grid->toJson(list);
}

namespace {

using PgnTable = QuorKitLib::DBElementN2KPGNsGridTableAdaptor;
using SentenceTable = QuorKitLib::DBN183SentencesGridTableAdaptor;

} // namespace

// Applies the table data in stages: find the tables, sort the given ones by name, check and read
// the rows, then hand over the notes and notify. A wrong structure or a table given twice throws
// in the sorting stage, before any row is read; unknown tables and members are only noted as left
// out.
void KTRDocumentControls::setGridData(const ptree& tree, const CommonLib::JsonTextObjects& objects)
{
    if (m_grid->tableCount() == 0)
        makeTables(nullptr, nullptr);
    std::shared_ptr<PgnTable> pgns;
    std::shared_ptr<SentenceTable> sentences;
    // Finds the tables by type, not by position, because a grid bound for one observer may hold
    // only one of them. The pointer of the other stays null.
    for (unsigned i = 0; i < m_grid->tableCount(); ++i) {
        const std::shared_ptr<CommonLib::IGridTable> table = m_grid->tableAt(i);
        if (auto pgn = std::dynamic_pointer_cast<PgnTable>(table))
            pgns = pgn;
        if (auto sentence = std::dynamic_pointer_cast<SentenceTable>(table))
            sentences = sentence;
    }
    // The rows each table is given (none: every row of it is one the data do not give).
    const ptree* pgnRows = nullptr;
    const ptree* sentenceRows = nullptr;
    std::vector<ValueNote_s> notes;
    const auto tables = tree.get_child_optional("controls_selected_data");
    if (tables && !isJsonList(*tables, objects))
        throw std::runtime_error(
            "The file's \"controls_selected_data\" is no list of tables: '" + shownJsonValue(*tables, objects) + "'.");
    // Kept apart from the row pointers, since a table given without "rows" leaves its pointer null
    // and a second one of that name must still be noticed.
    bool pgnsGiven = false;
    bool sentencesGiven = false;
    // An lvalue of the same type as the given list, so the loop's choice between them copies
    // nothing. The row pointers kept below point into the caller's tree; into a copy they would
    // dangle after the loop.
    static const ptree none;
    for (const ptree::value_type& element : tables ? *tables : none) {
        const ptree& table = element.second;
        if (!isJsonObject(table, objects))
            throw std::runtime_error(
                "The file gives among its tables one that is no table: '" + shownJsonValue(table, objects) + "'.");
        const auto nameValue = table.get_child_optional("table_name");
        // A value with children is an object or a list and cannot be a name. Such a table is noted
        // and skipped, not refused.
        if (!nameValue || !nameValue->empty()) {
            notes.push_back(
                { {}, {}, nameValue ? "a table whose table_name is no text" : "a table without its table_name", true });
            continue;
        }
        const std::string name = withoutBlanksAround(nameValue->data());
        // A known name counts only when its table is in the grid; otherwise it is noted as left
        // out like an unknown one.
        const bool pgn = name == PgnTable::kTableName && pgns;
        const bool sentence = name == SentenceTable::kTableName && sentences;
        if (!pgn && !sentence) {
            notes.push_back({ {}, nameValue->data(), "table", true });
            continue;
        }
        const char* label = pgn ? PgnTable::kPageLabel : SentenceTable::kPageLabel;
        if (pgn ? pgnsGiven : sentencesGiven)
            throw std::runtime_error(std::string("The file gives the ") + label + " twice.");
        if (const std::optional<std::string> twice = CommonLib::memberGivenTwice(table))
            throw std::runtime_error(
                std::string("The file gives the ") + label + " its \"" + shownValue(*twice) + "\" twice.");
        (pgn ? pgnsGiven : sentencesGiven) = true;
        // Stays null when the table has no "rows" member, which readRows is then given just as for
        // a table that is absent.
        const ptree* rows = nullptr;
        for (const ptree::value_type& member : table) {
            if (member.first == "rows") {
                if (!isJsonList(member.second, objects))
                    throw std::runtime_error(std::string("The file gives no list of rows where the ") + label
                        + " belong: '" + shownJsonValue(member.second, objects) + "'.");
                rows = &member.second;
            } else if (member.first != "table_name") {
                notes.push_back({ label, member.first, "member", true });
            }
        }
        (pgn ? pgnRows : sentenceRows) = rows;
    }
    // Every table's rows are checked before any is taken.
    const auto note = [&notes](const auto& rowNotes) {
        for (const auto& row : rowNotes)
            notes.push_back({ row.where, row.text, row.what, row.leftOut });
    };
    // This pass only checks, and its result is dropped. A bad sentence row thus throws before the
    // PGN rows are read, and a refusal of the PGN rows comes before the sentences are taken.
    if (sentences)
        sentences->readRows(sentenceRows, objects, false);
    if (pgns)
        note(pgns->readRows(pgnRows, objects, true));
    if (sentences)
        note(sentences->readRows(sentenceRows, objects, true));
    // The notes are collected locally until here, so data refused above add none to the document.
    for (ValueNote_s& n : notes)
        addValueNote(std::move(n));
    // Each table is told as itself, as when it was bound.
    for (const std::shared_ptr<CommonLib::IGridTable>& table : { std::static_pointer_cast<CommonLib::IGridTable>(pgns),
             std::static_pointer_cast<CommonLib::IGridTable>(sentences) })
        if (table)
            table->notifyGridChanged(std::dynamic_pointer_cast<CommonLib::IGrid>(table));
}
