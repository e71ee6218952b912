#include "app/config/documents/DocumentControls.h"

#include "app/config/documents/DocumentJson.h"
#include "app/config/documents/SelectorValues.h"
#include "app/firmware/images/MemBlocks.h"
#include "common/errors/QVNErrorCode.h"
#include "common/json/JsonMembers.h"
#include "common/support/HexDigits.h"
#include "common/support/ShownText.h"
#include "standards/database/DBBuilder.h"
#include "standards/database/selectors/SelectDouble.h"
#include "standards/database/selectors/SelectGauge.h"
#include "standards/database/ui/SelectProgress.h"
#include "standards/database/ui/UiChoice.h"
#include "standards/database/ui/UiClientBase.h"

#include <algorithm>
#include <optional>
#include <set>
#include <stdexcept>
#include <utility>

using boost::property_tree::ptree;
using QuorKitLib::IUiClient;

namespace {

enum Kind : int { kCombo = 0, kEdit = 1, kProgress = 4, kButton = 5 };

std::uint32_t readLE32(const std::uint8_t* bytes)
{
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// The list a configuration's data give under the key: none given, or the empty text the program
// writes for an empty list, is an empty list; a text or an object in its place refuses the data.
const ptree& dataList(const ptree& tree, const char* key, const char* what, const CommonLib::JsonTextObjects& objects)
{
    static const ptree none;
    const auto list = tree.get_child_optional(key);
    if (!list || (list->empty() && list->data().empty()))
        return none;
    if (!list->empty() && isJsonList(*list, objects))
        return *list;
    throw std::runtime_error(std::string("The file's \"") + key + "\" is no list of " + what + ": '"
        + shownJsonValue(*list, objects) + "'.");
}

// A gauge that no list holds by a text that answers to gauges of the lists (a device's curve kept
// under a catalogue gauge's name or key, a gauge a file names with a blank at its end) is shown as
// what it is, so that it cannot be taken for one of them: quoted, with "device's curve", "several
// gauges" (the text answers to more than one and finds none alone) or "missing". Empty for any
// other.
std::string shownAsNoEntry(const QuorKitLib::SelectGauge& gauge)
{
    if (!gauge.showsUnlistedGauge() || gauge.gaugesAnsweringText().empty())
        return {};
    return "'" + gauge.getText() + "' ("
        + (gauge.showsDeviceCurve()              ? "device's curve"
                : !gauge.namesakesOfText().empty() ? "several gauges"
                                                   : "missing")
        + ")";
}

std::string formattedWithName(const char* format, const std::string& name)
{
    std::string text(format);
    const std::size_t at = text.find("%s");
    return at == std::string::npos ? text : text.replace(at, 2, name);
}

} // namespace

DocumentControls::DocumentControls(std::string description, std::string name, int baseModelId, std::uint64_t deviceId,
    bool synchronised, int translateType)
    : m_name(std::move(name))
    , m_connectionText(deviceId != 0 ? "Online configuration" : "Offline configuration")
    , m_image(std::make_unique<QuorKitLib::MemBlocks>())
    , m_description(std::move(description))
    , m_synchronised(synchronised)
    , m_attachedDevice(deviceId)
    , m_baseModelId(baseModelId)
{
    updateStatusText();
    m_builder = StandardsLib::DBBuilderFactory(static_cast<std::uint32_t>(translateType));
    m_builder->setName(m_description);
}

DocumentControls::~DocumentControls()
{
    m_image->clear();
}

bool DocumentControls::acceptsDevice(const std::shared_ptr<QuorKitLib::NMEADeviceInfo>&)
{
    return true;
}

int DocumentControls::readFromDevice()
{
    return QVN_ERR_CFG_NOT_SUPPORTED;
}

int DocumentControls::writeToDevice()
{
    return QVN_ERR_CFG_NOT_SUPPORTED;
}

void DocumentControls::bindGridObservers(CommonLib::IGridObserver*, CommonLib::IGridObserver*) { }

void DocumentControls::attachToDevice(std::uint64_t deviceId, const std::string& deviceName)
{
    m_attachedDevice = deviceId;
    m_connectionText = "This configuration is attached to device '" + deviceName + "'";
}

void DocumentControls::setSynchronised(bool synchronised)
{
    if (m_attachedDevice == 0)
        return;
    m_synchronised = synchronised;
    updateStatusText();
}

void DocumentControls::updateStatusText()
{
    if (m_attachedDevice == 0)
        m_statusText = "Configuration not attached to any Device";
    else if (m_synchronised)
        m_statusText = "Configuration and Device synchronized"
            + (unknownSettingsText().empty() ? std::string() : ", but " + unknownSettingsText());
    else
        m_statusText = "Configuration and Device not synchronized"
            + (m_unsynchronisedReason.empty() ? std::string() : ": " + m_unsynchronisedReason);
}

void DocumentControls::setUnsynchronisedReason(std::string reason)
{
    m_unsynchronisedReason = std::move(reason);
    updateStatusText();
}

int DocumentControls::getTranslateType() const
{
    return static_cast<int>(m_builder->getSv());
}

bool DocumentControls::setTranslateType(int translateType)
{
    const bool changed = m_builder->setSv(static_cast<std::uint32_t>(translateType));
    if (changed)
        setSynchronised(false);
    return changed;
}

bool DocumentControls::isDatabaseBlank() const
{
    return m_builder->isBlank();
}

DocumentBuildStamp DocumentControls::getBuildStamp() const
{
    const std::uint8_t* record = m_builder->getBuildStamp();
    DocumentBuildStamp stamp;
    stamp.time = readLE32(record) | static_cast<std::uint64_t>(readLE32(record + 4)) << 32;
    stamp.n2kBuildNumber = readLE32(record + 8);
    stamp.n2kVersionSupported = readLE32(record + 12);
    stamp.n183BuildNumber = readLE32(record + 16);
    stamp.n183VersionSupported = readLE32(record + 20);
    return stamp;
}

QuorKitLib::MemBlocks* DocumentControls::buildDatabaseImage()
{
    m_image->clear();
    m_builder->setName(m_description);
    m_builder->buildImage();
    m_builder->writeReport(false, "_written");
    std::vector<std::uint8_t> bytes;
    const int rc = m_builder->serialiseImage(0, bytes);
    if (rc != 0)
        throw std::runtime_error("The configuration database image could not be built (" + std::to_string(rc) + ")");
    m_image->addBlock(0, static_cast<std::uint32_t>(bytes.size()), bytes.data());
    return m_image.get();
}

int DocumentControls::loadDatabaseImage(const std::vector<std::uint8_t>& bytes)
{
    const int rc = m_builder->loadFromBytes(bytes);
    if (rc != 0)
        return rc;
    m_builder->writeReport(false, "_read");
    return 0;
}

void DocumentControls::applyPgnEnableLists(std::shared_ptr<const QuorKitLib::PGNEnableList> lists)
{
    if (!lists)
        return;
    auto device = std::make_shared<StandardsLib::DBDevicePGNList>();
    for (const auto& [pgn, entry] : *lists) {
        StandardsLib::DBDevicePGNSettings& settings = device->pgns[pgn];
        settings.rx = entry.rxEnabled ? 1 : 0;
        settings.tx = entry.txEnabled ? 1 : 0;
        // A rate comes only with the PGN's entry in the transmit list.
        settings.hasPeriod = entry.txPresent ? 1 : 0;
        settings.period = entry.txRate;
    }
    m_builder->mergeDevicePGNs(device);
}

QuorKitLib::UiClients& DocumentControls::getUiClients()
{
    return m_builder->getUiClients();
}

void DocumentControls::getDatabaseHex(std::string& out) const
{
    m_builder->getDeviceImageHex(out);
}

void DocumentControls::describeLabel(IUiClient* client, ptree& list)
{
    if (client == nullptr || client->label().empty())
        return;
    ptree label;
    label.put("name", client->label());
    label.put("control_type", "labe");
    label.put("control_name", "labe");
    label.put("visible", true);
    appendListEntry(list, label);
}

void DocumentControls::describeControl(IUiClient* client, ptree& list)
{
    if (client == nullptr)
        return;
    ptree control;
    switch (client->kind()) {
    case kCombo:
        control.put("control_type", "combobox");
        control.put("control_warnings", static_cast<std::uint32_t>(client->getStatus()));
        break;
    case kEdit:
        control.put("control_type", "editbox");
        break;
    case kProgress:
        control.put("control_type", "progressbar");
        break;
    case kButton:
        control.put("control_type", "button");
        break;
    default:
        break;
    }
    control.put("control_name", client->name());
    control.put("control_max_string_len", static_cast<std::uint32_t>(client->maxTextLength()));
    appendListEntry(list, control);
    // Described again on every "controls" request: listed once, so that the list does not grow
    // and every later reply carries each control once.
    if (std::find(m_described.begin(), m_described.end(), client) == m_described.end())
        m_described.push_back(client);
}

void DocumentControls::describeData(IUiClient* client, ptree& list)
{
    if (client == nullptr)
        return;
    ptree data;
    data.put("control_name", client->name());
    const int kind = client->kind();
    if (kind == kCombo) {
        const std::uint64_t count = client->itemCount();
        data.put("size", static_cast<std::int32_t>(count));
        ptree values;
        for (std::uint64_t i = 0; i < count; ++i) {
            ptree value;
            value.put("value", client->itemText(i));
            appendListEntry(values, value);
        }
        data.add_child("values", values);
        data.put("cur_selection", client->getText());
        if (const auto* gauge = dynamic_cast<const QuorKitLib::SelectGauge*>(client))
            if (const std::string shown = shownAsNoEntry(*gauge); !shown.empty())
                data.put("cur_selection_shown", shown);
    }
    if (kind == kProgress) {
        if (const auto* progress = dynamic_cast<const QuorKitLib::SelectProgress*>(client)) {
            data.put("min", static_cast<std::uint32_t>(progress->minimum()));
            data.put("max", static_cast<std::uint32_t>(progress->maximum()));
        }
    }
    if (kind == kEdit || kind == kProgress || kind == kButton)
        data.put("value", client->getText());
    data.put("warnings", static_cast<std::int32_t>(client->getStatus()));
    data.put("visible", client->isVisible());
    appendListEntry(list, data);
}

void DocumentControls::describeAllData(ptree& list)
{
    for (IUiClient* client : m_described)
        describeData(client, list);
}

IUiClient* DocumentControls::findDescribed(const std::string& name) const
{
    for (IUiClient* client : m_described)
        if (client != nullptr && client->name() == name)
            return client;
    return nullptr;
}

bool DocumentControls::changeControlValue(
    const std::string& controlName, const std::string& value, ptree& list, bool commit)
{
    IUiClient* client = findDescribed(controlName);
    if (client == nullptr)
        throw std::runtime_error(formattedWithName("Cannot find selected control_name: %s", controlName));
    auto* base = dynamic_cast<QuorKitLib::UiClientBase*>(client);
    if (base == nullptr)
        throw std::runtime_error(formattedWithName("dynamic_cast failed for control_name: %s", controlName));
    switch (client->kind()) {
    case kCombo:
    case kButton:
        client->setText(value, true);
        break;
    case kEdit:
        client->setText(value, true);
        if (!commit)
            return false;
        break;
    case kProgress:
        client->setText(value, true);
        if (!commit || client->getText() == value)
            return false;
        break;
    default:
        break;
    }
    describeData(client, list);
    std::set<std::string> reported { client->name() };
    for (QuorKitLib::IUiReflect* reflector : base->reflectors()) {
        if (auto* reflecting = dynamic_cast<QuorKitLib::UiClientConcreteBase*>(reflector)) {
            describeData(reflecting, list);
            reported.insert(reflecting->name());
        }
    }
    for (IUiClient* other : m_described)
        if (other != nullptr && reported.count(other->name()) == 0 && other->getStatus() != 0)
            describeData(other, list);
    return true;
}

void DocumentControls::describeGlobalControls(ptree& list)
{
    for (IUiClient* client : m_builder->getUiClients()) {
        if (client->isGroup() || client->itemCount() == 0)
            continue;
        if (client->hasLabel())
            describeLabel(client, list);
        describeControl(client, list);
    }
}

void DocumentControls::describeGroups(ptree& list)
{
    for (IUiClient* group : m_builder->getUiClients()) {
        if (!group->isGroup())
            continue;
        ptree entry;
        entry.put("name", group->label());
        entry.put("type", "group");
        entry.put("control_name", group->name());
        ptree controls;
        for (IUiClient* child : group->children()) {
            if (child == nullptr)
                continue;
            if (group->hasLabel())
                describeLabel(child, controls);
            describeControl(child, controls);
        }
        entry.add_child("controls", controls);
        appendListEntry(list, entry);
    }
}

void DocumentControls::getSelectedControls(ptree& list)
{
    for (IUiClient* client : m_described) {
        if (client == nullptr)
            continue;
        ptree selected;
        selected.put("control_name", client->name());
        const int kind = client->kind();
        if (kind == kCombo)
            selected.put("cur_selection", client->getText());
        else if (kind == kEdit || kind == kProgress || kind == kButton)
            selected.put("value", client->getText());
        // A curve no list holds goes with its name: the file is then written as it stands.
        if (const auto* gauge = dynamic_cast<const QuorKitLib::SelectGauge*>(client);
            gauge != nullptr && gauge->showsUnlistedGauge() && gauge->keptDeviceBlock() != nullptr)
            selected.put("gauge_block", hexText(*gauge->keptDeviceBlock()));
        appendListEntry(list, selected);
    }
}

std::string DocumentControls::pageLabel(const IUiClient& client) const
{
    for (IUiClient* group : m_builder->getUiClients())
        if (group->isGroup())
            for (IUiClient* child : group->children())
                if (child == &client)
                    return group->label() + " " + client.label();
    const std::string label = client.label();
    return label.empty() ? client.name() : label;
}

void DocumentControls::setSelectedControls(const ptree& tree, const CommonLib::JsonTextObjects& objects)
{
    // Every value the data give is checked by what its control takes, here and nowhere else: a
    // typed number is one the field holds as it stands, a list's value the item its text names.
    // A list's items may follow a selector the data give after it (a channel's instance range
    // follows its parameter, which comes later): a value that names no item at first is given
    // again once every value is in. One that then names none is kept where the list may hold it
    // as a device or an earlier version of the program left it (keepUnlisted), and otherwise
    // refuses the data rather than leave another item in its place. A list the page does not
    // show offers no choice (a reference for a type without references, a gauge for a type
    // without gauges): it keeps the text the data give. So does a gauge this computer does not
    // have, with the block the data give for it: it is shown by that text, as a device's curve
    // that no list holds is. A control the data do not name, or give an empty value, keeps its
    // own value, noted with it.
    struct Choice {
        IUiClient* client;
        std::string text;
        std::vector<std::uint8_t> block;
    };
    std::vector<Choice> choices;
    std::set<const IUiClient*> given;
    std::vector<ValueNote_s> kept;
    // A gauge's text finds its gauge by the gauge selector's own rule, by which blanks at its ends
    // count (" VDO, 12V, EU, 3 to 180 R" is not the catalogue's gauge): here it takes only an item
    // of that very text.
    const auto itemOf = [](const IUiClient& client, const std::string& text) {
        if (dynamic_cast<const QuorKitLib::SelectGauge*>(&client) == nullptr)
            return QuorKitLib::itemNamedBy(client, text);
        for (std::uint64_t i = 0; i < client.itemCount(); ++i)
            if (client.itemText(i) == text)
                return std::optional<std::string>(text);
        return std::optional<std::string>();
    };
    const auto choose = [&itemOf](IUiClient& client, const std::string& text) {
        if (std::optional<std::string> item = itemOf(client, text))
            client.setText(*item, true);
        else if (!client.isVisible())
            client.setText(text, true);
    };
    const auto stands = [&itemOf](const IUiClient& client, const std::string& text) {
        return client.getText() == itemOf(client, text).value_or(text);
    };
    std::set<const IUiClient*> named;
    for (const ptree::value_type& element : dataList(tree, "controls_selected_data", "controls", objects)) {
        const ptree& entry = element.second;
        if (!isJsonObject(entry, objects))
            throw std::runtime_error("The file gives among its controls an entry that is no control: '"
                + shownJsonValue(entry, objects) + "'.");
        // An entry that names no control in words is left out: the control it was is then one the
        // data do not give.
        const auto nameValue = entry.get_child_optional("control_name");
        if (!nameValue || !nameValue->empty()) {
            m_valueNotes.push_back({ {}, {},
                nameValue ? "a control entry whose control_name is no text"
                          : "a control entry without its control_name",
                true });
            continue;
        }
        const std::string& givenName = nameValue->data();
        IUiClient* client = findDescribed(withoutBlanksAround(givenName));
        if (client == nullptr) {
            m_valueNotes.push_back({ {}, givenName, "control", true });
            continue;
        }
        // Every kind that getSelectedControls saves comes back.
        const int kind = client->kind();
        if (kind != kCombo && kind != kEdit && kind != kProgress && kind != kButton)
            continue;
        if (!named.insert(client).second)
            throw std::runtime_error("The file gives " + pageLabel(*client) + " twice.");
        const char* valueKey = kind == kCombo ? "cur_selection" : "value";
        const bool gauge = dynamic_cast<const QuorKitLib::SelectGauge*>(client) != nullptr;
        if (const std::optional<std::string> twice = CommonLib::memberGivenTwice(entry))
            throw std::runtime_error(
                "The file gives " + pageLabel(*client) + " its \"" + shownValue(*twice) + "\" twice.");
        for (const ptree::value_type& member : entry)
            if (member.first != "control_name" && member.first != valueKey && !(gauge && member.first == "gauge_block"))
                m_valueNotes.push_back({ pageLabel(*client), member.first, "member", true });
        const auto value = entry.get_child_optional(valueKey);
        if (!value)
            continue;
        const std::string control = pageLabel(*client);
        const std::string text = valueText(*value, control, objects);
        if (text.empty())
            continue;
        given.insert(client);
        if (kind == kCombo) {
            Choice choice { client, text, {} };
            if (const auto block = entry.get_child_optional("gauge_block"))
                choice.block = gaugeCurveOrRefused(*client, control, *block, objects, text);
            choices.push_back(std::move(choice));
            choose(*client, choices.back().text);
        } else if (const auto* number = dynamic_cast<const QuorKitLib::SelectDouble*>(client)) {
            client->setText(numberOrRefused(number->formatter(), control, text), true);
        } else {
            client->setText(text, true);
        }
    }
    for (const Choice& choice : choices)
        if (!stands(*choice.client, choice.text))
            choose(*choice.client, choice.text);
    for (const Choice& choice : choices) {
        auto* gauge = dynamic_cast<QuorKitLib::SelectGauge*>(choice.client);
        // A curve the data give goes with its gauge's text as a device's does: it is the gauge
        // of the lists that text names only where that gauge writes this very curve.
        const bool curveGiven = gauge != nullptr && !choice.block.empty();
        if ((stands(*choice.client, choice.text) && !curveGiven) || !choice.client->isVisible())
            continue;
        if (gauge != nullptr) {
            gauge->showDeviceGauge(choice.text, choice.block);
        } else if (std::optional<std::string> beside = choice.client->keepUnlisted(choice.text)) {
            kept.push_back({ pageLabel(*choice.client), choice.text, *beside, false });
        } else {
            throw std::runtime_error(notAChoiceText(pageLabel(*choice.client), choice.text));
        }
    }
    // A value the page does not show is saved all the same: its absence is told too.
    for (IUiClient* client : m_described)
        if (client != nullptr && (client->kind() == kCombo || client->kind() == kEdit) && given.count(client) == 0)
            m_valueNotes.push_back({ pageLabel(*client), client->getText(), {}, false });
    m_valueNotes.insert(m_valueNotes.end(), kept.begin(), kept.end());
}

bool DocumentControls::lacksValues() const
{
    return std::any_of(m_valueNotes.begin(), m_valueNotes.end(),
        [](const ValueNote_s& note) { return note.beside.empty() || note.leftOut; });
}

std::string DocumentControls::valueNotesText() const
{
    // A box lists a few; the page shows every one.
    constexpr std::size_t kListed = 8;
    constexpr std::size_t kParts = 3;
    std::string parts[kParts];
    std::size_t counts[kParts] = { 0, 0, 0 };
    for (const ValueNote_s& note : m_valueNotes) {
        const std::size_t part = note.leftOut ? 2 : note.beside.empty() ? 0 : 1;
        if (++counts[part] > kListed)
            continue;
        if (note.leftOut) {
            // What it is, and its name as given; what has no name ("a row without its PGN") alone.
            const bool unnamed = note.beside.rfind("a ", 0) == 0;
            parts[part] += "\n" + (note.control.empty() ? std::string() : note.control + ", ") + note.beside
                + (unnamed ? std::string() : " '" + shownValue(note.text) + "'");
            continue;
        }
        parts[part] += "\n" + note.control + ": '" + shownValue(note.text) + "'";
        if (!note.beside.empty())
            parts[part] += ", " + note.beside;
    }
    const char* headings[kParts] = { "The file does not give every value. The page shows its own in their place, "
                                     "and the configuration counts as changed until it is saved:",
        "The file gives values that none of the page's choices names now, kept as it gives them:",
        "The file gives what this configuration has no place for. It is left out, and the configuration counts as "
        "changed until it is saved:" };
    std::string text;
    for (std::size_t part = 0; part < kParts; ++part) {
        if (counts[part] == 0)
            continue;
        if (counts[part] > kListed)
            parts[part] += "\n" + CommonLib::andMoreLine(counts[part] - kListed);
        text += (text.empty() ? "" : "\n\n") + std::string(headings[part]) + parts[part];
    }
    return text;
}

std::string& DocumentControls::refreshGaugeSelectors(std::string& out)
{
    ptree data;
    for (IUiClient* client : m_described) {
        if (client == nullptr || client->label() != "Gauge")
            continue;
        if (auto* gauge = dynamic_cast<QuorKitLib::SelectGauge*>(client))
            gauge->reloadCustomGauges();
        describeData(client, data);
    }
    ptree answer;
    answer.add_child("controls_data", data);
    answer.put("type", "data");
    out = writeDocumentJson(answer);
    return out;
}
