#include "standards/database/DBEl_AnlgIn.h"

#include "standards/database/DBComponent.h"
#include "standards/database/DBImageFormat.h"
#include "standards/database/DBMemImage.h"
#include "standards/database/DBSections.h"
#include "standards/database/TreeNode.h"
#include "standards/tables/LibN2KBinding.h"

#include <cmath>
#include <cstdio>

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

} // namespace

DBEl_AnlgIn::DBEl_AnlgIn(int channel, std::string name, DBEl_AnlgIns* parent, const IGaugeCatalogue* gauges)
    : DBComposite(channel, std::move(name), parent)
{
    if (channel < 1000)
        parameter_ = std::make_unique<SelectParameter>("Parameter", channel);
    instance_ = std::make_unique<SelectInstance>("Instance", channel, parameter_.get());
    if (channel == 0)
        instance_->setValueText("200", false);
    if (channel == 5)
        instance_->setValueText("1", false);
    uiClients().add(instance_.get());
    uiClients().add(parameter_.get());
    if (channel >= 14 && channel <= 19) {
        reference_ = std::make_unique<SelectRefVal>("Reference", channel, parameter_.get());
        gauge_ = std::make_unique<SelectGauge>("Gauge", channel, parameter_.get(), gauges);
        uiClients().add(reference_.get());
        uiClients().add(gauge_.get());
        recordKinds_.push_back(kAnlgRecordSender);
        currentFeed_ = std::make_unique<SelectListGeneric>("Current Feed", channel);
        for (const auto& [text, value] : { std::pair { "Auto", 3 }, { "Off", 0 }, { "Low", 1 }, { "High", 2 } })
            currentFeed_->addItem(text, value);
        uiClients().add(currentFeed_.get());
    } else if (channel == 4 || channel == 5) {
        value_ = std::make_unique<SelectDouble>("Ratio (PPR)", channel, 4.0, 0.1, 1000, 2);
        uiClients().add(value_.get());
        recordKinds_.push_back(kAnlgRecordPulse);
    } else if (channel >= 6 && channel <= 9) {
        trigger_ = std::make_unique<SelectListGeneric>("Trigger", channel);
        trigger_->addItem("Below", 0);
        trigger_->addItem("Above", 1);
        uiClients().add(trigger_.get());
        value_ = std::make_unique<SelectDouble>("Level (Volts)", channel, 5.0, 0.1, 40, 1);
        uiClients().add(value_.get());
        recordKinds_.push_back(kAnlgRecordSwitch);
    } else if (channel == 0 || channel == 10 || channel == 11) {
        recordKinds_.push_back(kAnlgRecordNone);
    }
    // A change of any selector re-checks the inputs.
    for (std::size_t i = 0; i < uiClients().size(); ++i)
        uiClients().at(i)->addObserver(this);
}

DBEl_AnlgIn::~DBEl_AnlgIn() = default;

DBEl_AnlgIns* DBEl_AnlgIn::component() const
{
    return dynamic_cast<DBEl_AnlgIns*>(getParent());
}

std::string DBEl_AnlgIn::text() const
{
    return channelName(channelId());
}

void DBEl_AnlgIn::changed()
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
    image.writeByte(currentFeed_ ? static_cast<std::uint8_t>(currentFeed_->selectedValue()) : 0);
    image.writeByte(255);
    image.writeByte(recordKinds_.empty() ? 0xFF : static_cast<std::uint8_t>(firstRecord));
    image.alignAddress();
}

void DBEl_AnlgIn::writeConfigEntry(DBMemImage& image, std::uint32_t kind) const
{
    image.markEntry();
    image.writeByte(255);
    image.writeByte(parameter_ ? static_cast<std::uint8_t>(parameter_->getSelectedCode()) : 0);
    image.writeByte(static_cast<std::uint8_t>(instance_->selectedValue()));
    image.writeByte(reference_ ? static_cast<std::uint8_t>(reference_->selectedValue()) : 0);
    writeU32(image, kind);
    image.alignAddress();
    const auto fixedTail = [&image] {
        image.writeByte(1);
        for (int i = 0; i < 3; ++i)
            image.writeByte(0xFF);
    };
    switch (kind) {
    case kAnlgRecordPulse: {
        const double ratio = value_->getValue();
        writeU32(image, 60000);
        writeU32(image, scaled(ratio < 0.1 ? 0.1 : ratio, 1000));
        writeU32(image, 0);
        fixedTail();
        image.alignAddress();
        break;
    }
    case kAnlgRecordSwitch: {
        const double level = value_->getValue();
        image.writeByte(parameter_ ? parameter_->getSelectedFlag() : 0);
        image.writeByte(static_cast<std::uint8_t>(trigger_->selectedValue()));
        image.writeByte(253);
        image.writeByte(0xFF);
        writeU32(image, scaled(level, 1000));
        writeU32(image, scaled(level, 10));
        image.alignAddress();
        break;
    }
    case kAnlgRecordSender: {
        const std::shared_ptr<IGauge> selected = gauge_ ? gauge_->selectedGauge() : nullptr;
        // A gauge that cannot be described in a block leaves the record as one without a gauge:
        // a record that ended after its head would be read as a gauge of no points.
        const std::vector<std::uint8_t> block
            = selected ? selected->deviceBlock(gauge_->getGaugeDescription()) : std::vector<std::uint8_t>();
        if (!block.empty()) {
            image.writeBytes(block.data(), static_cast<std::uint32_t>(block.size()));
        } else {
            writeU32(image, 1);
            writeU32(image, 1);
            writeU32(image, 0);
            fixedTail();
            image.alignAddress();
        }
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
                || instance_->selectedValue() != other->instance_->selectedValue())
                continue;
            const int mine = reference_ ? reference_->selectedValue() : -1;
            const int theirs = other->reference_ ? other->reference_->selectedValue() : -1;
            if (mine == 255 || theirs == 255)
                ++count;
            if (!reference_ || !other->reference_ || mine == theirs)
                ++count;
        }
    }
    setStatus(count);
    for (UiClientBase* selector :
        { static_cast<UiClientBase*>(parameter_.get()), static_cast<UiClientBase*>(instance_.get()),
            static_cast<UiClientBase*>(reference_.get()) })
        if (selector != nullptr)
            selector->setStatus(count);
}

void DBEl_AnlgIn::applyRecords(const std::uint8_t* config, std::uint32_t room, const std::uint8_t* input)
{
    if (config == nullptr || room < kDBAnalogueConfigHeadSize)
        return;
    const int c = channelId();
    const std::uint32_t kind = dbReadU32(config + 4);
    instance_->setText(std::to_string(config[2]), false);
    if (parameter_)
        parameter_->selectCode(config[1]);
    if (c >= 4 && c <= 5 && kind == kAnlgRecordPulse && room >= 16) {
        value_->setValueText(thousandths(config + 12), false);
    } else if (c >= 6 && c <= 9 && kind == kAnlgRecordSwitch && room >= 16) {
        trigger_->selectByValue(config[9], false);
        value_->setValueText(thousandths(config + 12), false);
        parameter_->selectCodeAndFlag(config[1], config[8]);
    } else if (c >= 14 && c <= 19 && kind == kAnlgRecordSender) {
        gauge_->select(SelectGauge::gaugeNameOf(config, room));
        if (input != nullptr)
            currentFeed_->selectByValue(input[5], false);
        reference_->selectByValue(config[3], false);
    }
}

DBEl_AnlgIns::DBEl_AnlgIns(std::int32_t index, std::string name, DBComposite* parent, const IGaugeCatalogue* gauges)
    : DBComposite(index, std::move(name), parent)
    , gauges_(gauges)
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
    uiClients().clear();
    if (getName() != "AnlgIns")
        return;
    for (const int channel : { 0, 14, 15, 16, 17, 18, 19, 6, 7, 8, 9, 4, 5 })
        if (DBEl_AnlgIn* created = createInput(channel))
            uiClients().add(created);
}

DBEl_AnlgIn* DBEl_AnlgIns::createInput(int channel)
{
    if (!getChild(channel)->getName().empty())
        return nullptr;
    auto created = std::make_shared<DBEl_AnlgIn>(channel, getName(), this, gauges_);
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
            if (in->gauge() != nullptr && in->gauge()->selectedGauge() && in->gauge()->selectedGauge()->isUserDefined())
                return true;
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
