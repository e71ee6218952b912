#include "standards/database/DBEl_AnlgIn.h"

#include "standards/database/DBComponent.h"
#include "standards/database/DBImageFormat.h"
#include "standards/database/DBMemImage.h"
#include "standards/database/DBSections.h"
#include "standards/database/TreeNode.h"
#include "standards/tables/LibN2KBinding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace StandardsLib {

namespace {

    const char* channelName(int channel)
    {
        static const char* const kNames[] = { "BAT", "VTMP", "VREF", "SPARE", "T1", "T2", "A1", "A2", "A3", "A4",
            "AUX1", "AUX2", "GRF0V", "GRF3V3", "G1", "G2", "G3", "G4", "G5", "G6" };
        if (channel >= 0 && channel < 20)
            return kNames[channel];
        if (channel == 1000)
            return "CFG";
        if (channel == 1001)
            return "ENG";
        return "Unknown ZAV Channel ID";
    }

    // Thousandths (and tenths) are rounded: a level of 4.1 V is 4100, never 4099.
    std::uint32_t scaled(double value, double factor)
    {
        return static_cast<std::uint32_t>(std::llround(value * factor));
    }

    void writeU32(DBMemImage& image, std::uint32_t value)
    {
        for (int shift = 0; shift < 32; shift += 8)
            image.writeByte(static_cast<std::uint8_t>(value >> shift));
    }

    std::string thousandths(const std::uint8_t* bytes)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%f", static_cast<std::int32_t>(dbReadU32(bytes)) / 1000.0);
        return text;
    }

    // A number of thousandths as the user reads it: 12345 is 12.345, 40000 is 40.
    std::string thousandthsInWords(const std::uint8_t* bytes)
    {
        char text[64];
        std::snprintf(text, sizeof text, "%.3f", static_cast<std::int32_t>(dbReadU32(bytes)) / 1000.0);
        std::string number = text;
        number.erase(number.find_last_not_of('0') + 1);
        if (number.back() == '.')
            number.pop_back();
        return number;
    }

    // A parameter as the device holds it: its data type, by name where the tables know it, and
    // the bit of a discrete status.
    std::string parameterInWords(int code, int bit)
    {
        const char* description = LibN2K_dataTypeDescription(code);
        std::string text = "data type " + std::to_string(code);
        if (description != nullptr && *description != '\0')
            text = "'" + std::string(description) + "' (" + text + ")";
        return bit == 255 ? text : text + ", bit " + std::to_string(bit);
    }

} // namespace

DBEl_AnlgIn::DBEl_AnlgIn(int channel, std::string name, DBEl_AnlgIns* parent, const IGaugeCatalogueSource& gauges)
    : DBComposite(channel, std::move(name), parent)
{
    const auto id = static_cast<unsigned>(channel);
    // The parameter, instance and reference have this input as parent: an edit of any of them
    // checks every input again.
    if (channel < 1000)
        parameter_ = std::make_unique<SelectParameter>("Parameter", id, this);
    if (parameter_) {
        instance_ = std::make_unique<SelectInstance>("Instance", id, parameter_.get(), this);
        if (channel == 0)
            instance_->setText("200", false);
        if (channel == 5)
            instance_->setText("1", false);
    }
    childClients().add(instance_.get());
    childClients().add(parameter_.get());
    if (channel >= 14 && channel <= 19) {
        reference_ = std::make_unique<SelectRefVal>("Reference", id, parameter_.get(), this);
        gauge_ = std::make_unique<SelectGauge>("Gauge", id, parameter_.get(), gauges);
        childClients().add(reference_.get());
        childClients().add(gauge_.get());
        recordKinds_.push_back(kAnlgRecordSender);
        currentFeed_ = std::make_unique<SelectListGeneric>("Current Feed", channel);
        for (const auto& [text, value] : { std::pair { "Auto", 3 }, { "Off", 0 }, { "Low", 1 }, { "High", 2 } })
            currentFeed_->addItem(text, value);
        childClients().add(currentFeed_.get());
    } else if (channel == 4 || channel == 5) {
        value_ = std::make_unique<SelectDouble>("Ratio (PPR)", id, 4.0, 0.1, 1000, 2);
        childClients().add(value_.get());
        recordKinds_.push_back(kAnlgRecordPulse);
    } else if (channel >= 6 && channel <= 9) {
        trigger_ = std::make_unique<SelectListGeneric>("Trigger", channel);
        trigger_->addItem("Below", 0);
        trigger_->addItem("Above", 1);
        childClients().add(trigger_.get());
        value_ = std::make_unique<SelectDouble>("Level (Volts)", id, 5.0, 0.1, 40, 1);
        childClients().add(value_.get());
        recordKinds_.push_back(kAnlgRecordSwitch);
    } else if (channel == 0 || channel == 10 || channel == 11) {
        recordKinds_.push_back(kAnlgRecordNone);
    }
    setVisible(true);
}

DBEl_AnlgIn::~DBEl_AnlgIn() = default;

DBEl_AnlgIns* DBEl_AnlgIn::component() const
{
    return dynamic_cast<DBEl_AnlgIns*>(getParent());
}

std::string DBEl_AnlgIn::label() const
{
    return channelName(channelId());
}

void DBEl_AnlgIn::revalidate()
{
    if (DBEl_AnlgIns* parent = component())
        parent->checkAll();
}

void DBEl_AnlgIn::collectRepositoryTypes(std::set<int>& types) const
{
    if (parameter_)
        types.insert(parameter_->getSelectedCode());
}

void DBEl_AnlgIn::writeInputEntry(DBMemImage& image, std::uint32_t firstRecord) const
{
    const int id = channelId();
    image.markEntry();
    image.writeByte(static_cast<std::uint8_t>(id));
    image.writeByte(id >= 12 ? static_cast<std::uint8_t>(id + 8) : 0xFF);
    image.writeByte(0xFF);
    image.writeByte(0xFF);
    image.writeByte(255);
    image.writeByte(currentFeed_ ? static_cast<std::uint8_t>(currentFeed_->getValue()) : 0);
    image.writeByte(255);
    image.writeByte(recordKinds_.empty() ? 0xFF : static_cast<std::uint8_t>(firstRecord));
    image.alignAddress();
}

void DBEl_AnlgIn::writeConfigEntry(DBMemImage& image, std::uint32_t kind) const
{
    image.markEntry();
    image.writeByte(255);
    image.writeByte(parameter_ ? static_cast<std::uint8_t>(parameter_->getSelectedCode()) : 0);
    image.writeByte(static_cast<std::uint8_t>(instance_ ? instance_->getValue() : 0));
    image.writeByte(reference_ ? static_cast<std::uint8_t>(reference_->getValue()) : 0);
    writeU32(image, kind);
    image.alignAddress();
    const auto fixedTail = [&image] {
        image.writeByte(1);
        for (int i = 0; i < 3; ++i)
            image.writeByte(0xFF);
    };
    switch (kind) {
    case kAnlgRecordPulse: {
        const double ratio = value_->getNumber();
        writeU32(image, 60000);
        writeU32(image, scaled(ratio < 0.1 ? 0.1 : ratio, 1000));
        writeU32(image, 0);
        fixedTail();
        image.alignAddress();
        break;
    }
    case kAnlgRecordSwitch: {
        const double level = value_->getNumber();
        image.writeByte(parameter_ ? parameter_->getSelectedFlag() : 0);
        image.writeByte(static_cast<std::uint8_t>(trigger_->getValue()));
        image.writeByte(253);
        image.writeByte(0xFF);
        writeU32(image, scaled(level, 1000));
        writeU32(image, scaled(level, 10));
        image.alignAddress();
        break;
    }
    case kAnlgRecordSender: {
        // The block a device sent that is no gauge's of the lists stays as it was while the
        // channel keeps it, so that a curve this program does not know survives a read and
        // write-back. A gauge that cannot be described in a block (more than 255 points or key
        // bytes) leaves the record as one without a gauge: a record that ended after its head
        // would be read as a gauge of no points.
        std::vector<std::uint8_t> block = gauge_ ? gauge_->blockWritten() : std::vector<std::uint8_t>();
        if (block.empty())
            block = SelectGauge::noGaugeBlock();
        image.writeBytes(block.data(), static_cast<std::uint32_t>(block.size()));
        break;
    }
    default:
        break;
    }
}

int DBEl_AnlgIn::writeEntry(DBMemImage& image, std::uint32_t key)
{
    DBEl_AnlgIns* parent = component();
    const std::uint32_t firstRecord = parent != nullptr ? parent->recordCounter : 0;
    int written = 0;
    if (channelId() < 1000) {
        if (key == kDBKeyAnalogueInputs) {
            writeInputEntry(image, firstRecord);
            written = 1;
        } else if (key == kDBKeyAnalogueConfig) {
            for (const std::uint32_t kind : recordKinds_)
                writeConfigEntry(image, kind);
            written = static_cast<int>(recordKinds_.size());
        }
    }
    if (parent != nullptr)
        parent->recordCounter += static_cast<std::uint32_t>(recordKinds_.size());
    return written;
}

void DBEl_AnlgIn::describe(QuorKitLib::TreeNode& node) const
{
    QuorKitLib::describeTitle(node, "Channel_id %d", channelId());
    DBLeaf::describe(node);
    QuorKitLib::describeLine(node, "Enabled : %s", enabled ? "True" : "False");
    const int code = parameter_ ? parameter_->getSelectedCode() : 0;
    const LibN2KRepositoryType_s* type = LibN2K_repositoryType(code);
    QuorKitLib::describeLine(node, "Repository %s", type != nullptr && type->name ? type->name : "No Datatype defined");
    QuorKitLib::describeLine(node, "rdt_: %d", code);
}

void DBEl_AnlgIn::checkConflicts()
{
    int count = 0;
    DBEl_AnlgIns* parent = component();
    if (parent != nullptr && parameter_ && parameter_->getSelectedCode() != 0) {
        for (const auto& child : parent->children()) {
            const auto* other = dynamic_cast<const DBEl_AnlgIn*>(child.get());
            if (other == nullptr || other == this || !other->parameter_ || !parameter_->equals(*other->parameter_)
                || instance_->getValue() != other->instance_->getValue())
                continue;
            const int mine = reference_ ? reference_->getValue() : -1;
            const int theirs = other->reference_ ? other->reference_->getValue() : -1;
            if (mine == 255 || theirs == 255)
                ++count;
            if (!reference_ || !other->reference_ || mine == theirs)
                ++count;
        }
    }
    setStatus(count);
    for (QuorKitLib::UiClientBase* selector : { static_cast<QuorKitLib::UiClientBase*>(parameter_.get()),
             static_cast<QuorKitLib::UiClientBase*>(instance_.get()),
             static_cast<QuorKitLib::UiClientBase*>(reference_.get()) })
        if (selector != nullptr)
            selector->setStatus(count);
}

void DBEl_AnlgIn::applyRecords(const std::uint8_t* config, std::uint32_t room, const std::uint8_t* input)
{
    unshown_.clear();
    if (config == nullptr || room < kDBAnalogueConfigHeadSize)
        return;
    const int c = channelId();
    const std::uint32_t kind = dbReadU32(config + 4);
    if (instance_)
        instance_->setText(std::to_string(config[2]), false);
    // A parameter the channel does not offer shows "Channel Off", which a write then gives the
    // device in its place (the read tells it).
    if (parameter_) {
        parameter_->selectCode(config[1]);
        if (parameter_->getText().empty())
            parameter_->selectCode(0);
    }
    // The parameter narrows the instance's range once the instance is in: an instance the device
    // holds above the new range stays as the device holds it.
    if (instance_ && instance_->getValue() != config[2])
        instance_->keepUnlisted(std::to_string(config[2]));
    const bool pulse = c >= 4 && c <= 5 && kind == kAnlgRecordPulse && room >= 16;
    const bool level = c >= 6 && c <= 9 && kind == kAnlgRecordSwitch && room >= 16;
    const bool sender = c >= 14 && c <= 19 && kind == kAnlgRecordSender;
    // A number is held as the page shows it (with its field's decimals, in its range), which a
    // write then gives the device.
    if (pulse || level) {
        value_->setText(thousandths(config + 12), false);
        value_->setText(value_->getText(), false);
    }
    if (level) {
        trigger_->setValue(config[9], false);
        parameter_->selectCodeAndFlag(config[1], config[8]);
    } else if (sender) {
        // Every curve the record holds is kept as it holds it, under a text however its key reads.
        if (std::optional<std::vector<std::uint8_t>> block = SelectGauge::gaugeBlockOf(config, room)) {
            const std::string text = SelectGauge::curveText(*block);
            gauge_->showDeviceGauge(text, std::move(*block));
        }
        if (input != nullptr)
            currentFeed_->setValue(input[5], false);
        reference_->setValue(config[3], false);
    }

    // What the page cannot show as the device holds it is told with the read.
    const auto unshown = [this](QuorKitLib::IUiClient* client, std::string held) {
        unshown_.push_back({ client, std::move(held) });
    };
    if (instance_ && instance_->getValue() != config[2])
        unshown(instance_.get(), std::to_string(config[2]));
    // A discrete status is one bit of it; "Channel Off" has none.
    const bool bitHeld = level && config[1] != 0;
    if (parameter_
        && (parameter_->getSelectedCode() != config[1] || (bitHeld && parameter_->getSelectedFlag() != config[8])))
        unshown(parameter_.get(), parameterInWords(config[1], bitHeld ? config[8] : 255));
    if ((pulse || level) && std::llround(std::strtod(value_->getText().c_str(), nullptr) * 1000)
            != static_cast<std::int32_t>(dbReadU32(config + 12)))
        unshown(value_.get(), thousandthsInWords(config + 12));
    if (level && trigger_->getValue() != config[9])
        unshown(trigger_.get(), std::to_string(config[9]));
    if (sender && input != nullptr && currentFeed_->getValue() != input[5])
        unshown(currentFeed_.get(), std::to_string(input[5]));
    // A reference the page does not show (a data type without references) is written as the
    // type's null reference.
    if (sender && reference_->isVisible() && reference_->getValue() != config[3])
        unshown(reference_.get(), std::to_string(config[3]));
}

DBEl_AnlgIns::DBEl_AnlgIns(
    std::int32_t index, std::string name, DBComposite* parent, std::shared_ptr<const IGaugeCatalogueSource> gauges)
    : DBComposite(index, std::move(name), parent)
    , gauges_(gauges ? std::move(gauges) : gaugeCatalogueSource())
{
}

DBEl_AnlgIns::~DBEl_AnlgIns() = default;

int DBEl_AnlgIns::writeEntry(DBMemImage&, std::uint32_t)
{
    recordCounter = 0;
    return 0;
}

void DBEl_AnlgIns::describe(QuorKitLib::TreeNode& node) const
{
    node.setText(getName());
    node.setFlag(true);
}

int DBEl_AnlgIns::getStatus() const
{
    int sum = 0;
    for (const auto& child : children())
        if (const auto* input = dynamic_cast<const DBEl_AnlgIn*>(child.get()))
            sum += input->getStatus();
    return sum;
}

void DBEl_AnlgIns::populate()
{
    clearChildren();
    childClients().clear();
    if (getName() != "AnlgIns")
        return;
    for (const int channel : { 0, 14, 15, 16, 17, 18, 19, 6, 7, 8, 9, 4, 5 })
        if (DBEl_AnlgIn* created = createInput(channel))
            childClients().add(created);
}

DBEl_AnlgIn* DBEl_AnlgIns::createInput(int channel)
{
    if (!getChild(channel)->getName().empty())
        return nullptr;
    auto created = std::make_shared<DBEl_AnlgIn>(channel, getName(), this, *gauges_);
    addShared(created);
    return created.get();
}

DBEl_AnlgIn* DBEl_AnlgIns::input(int channel) const
{
    for (const auto& child : children())
        if (child->getIndex() == channel)
            return dynamic_cast<DBEl_AnlgIn*>(child.get());
    return nullptr;
}

void DBEl_AnlgIns::load(const std::uint8_t* image, std::uint32_t length)
{
    DBAnlg anlg;
    // Input entries are reached through the block's index only; a block without one (whatever
    // count it claims) holds none.
    if (anlg.load(image, length) != 0 || anlg.inputs.index == nullptr)
        return;
    for (std::uint32_t i = 0; i < anlg.inputCount(); ++i) {
        const std::uint8_t* record = anlg.inputEntry(i);
        if (record == nullptr)
            continue;
        for (const auto& child : children()) {
            auto* in = dynamic_cast<DBEl_AnlgIn*>(child.get());
            const int id = in != nullptr ? in->channelId() : 1000;
            if (id >= 1000 || (id & 0xFF) != record[0] || (id >= 12 && ((id + 8) & 0xFF) != record[1]))
                continue;
            const std::uint8_t* config = record[7] < anlg.configCount() ? anlg.configEntry(record[7]) : nullptr;
            in->applyRecords(config, anlg.configRoom(config), record);
        }
    }
    checkAll();
    notifyReflectors();
}

bool DBEl_AnlgIns::usesCustomGauge() const
{
    for (const auto& child : children())
        if (const auto* in = dynamic_cast<const DBEl_AnlgIn*>(child.get()))
            if (const SelectGauge* gauge = in->gauge()) {
                // A custom curve kept as a device or file gave it is one the device must take too.
                const std::vector<std::uint8_t>* kept = gauge->keptDeviceBlock();
                if ((kept != nullptr && SelectGauge::isCustomBlock(*kept))
                    || (gauge->selectedGauge() && gauge->selectedGauge()->isUserDefined()))
                    return true;
            }
    return false;
}

void DBEl_AnlgIns::checkAll()
{
    for (const auto& child : children())
        if (auto* in = dynamic_cast<DBEl_AnlgIn*>(child.get()))
            in->checkConflicts();
}

DBEl_AnlgIns* DBComponent::getAnlgIns(const std::string& name)
{
    return dynamic_cast<DBEl_AnlgIns*>(findComponent(name));
}

} // namespace StandardsLib
