#include "model/devices/NameTable.h"

#include "common/tasks/ITaskCommand.h"
#include "model/devices/IdentityCellTexts.h"
#include "model/devices/NMEADeviceInfo.h"

namespace BLLayerLib {

namespace {

constexpr std::uint32_t kNameEditableColour = 0x008CFF;
constexpr const char* kNameCaption = "Properties"; // the title of the edit's boxes
constexpr int kMaxSystemInstance = 12;
constexpr int kMaxDeviceInstance = 255;
// The most a device reached through its own command takes: that command reads 255 as "leave the
// Device Instance as it is".
constexpr int kMaxOwnCommandDeviceInstance = 254;
const char* const kSystemInstanceRange = "Must be between 0 and 12";

// A whole decimal number from 0 to max, blanks around it allowed.
bool instanceValue(const std::string& text, int max)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return false;
    const std::size_t last = text.find_last_not_of(" \t");
    int value = 0;
    for (std::size_t i = first; i <= last; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        value = value * 10 + (text[i] - '0');
        if (value > max)
            return false;
    }
    return true;
}

} // namespace

// The gateway on the port and IP devices take their instances through their own command; a
// device on the bus behind the gateway through an NMEA 2000 group function, which takes 255.
int NMEAname_R::maxDeviceInstance() const
{
    const bool ownCommand = m_device != nullptr && (!m_device->isN2kDevice() || m_device->isLocalDevice());
    return ownCommand ? kMaxOwnCommandDeviceInstance : kMaxDeviceInstance;
}

std::string NMEAname_R::deviceInstanceRange() const
{
    const int max = maxDeviceInstance();
    std::string range = "Must be between 0 and " + std::to_string(max);
    if (max == kMaxOwnCommandDeviceInstance)
        range += ": this device takes 255 as 'leave the Device Instance as it is'";
    return range;
}

NMEAname_R::NMEAname_R(std::shared_ptr<QuorKitLib::NMEADeviceInfo> device,
    std::weak_ptr<IRuntimeManager> runtimeManager, const QuorKitLib::NMEAname& name, PropertyEditHooks hooks)
    : PropertyTable("name", "Name")
    , QuorKitLib::NMEAname(name)
    , m_device(std::move(device))
    , m_runtimeManager(std::move(runtimeManager))
    , m_hooks(std::move(hooks))
{
}

std::vector<std::string> NMEAname_R::makeRowNames()
{
    return QuorKitLib::nameRowNames();
}

std::string NMEAname_R::valueText(std::size_t row)
{
    return QuorKitLib::nameMainText(*this, static_cast<unsigned>(row));
}

std::string NMEAname_R::noneText(std::size_t row)
{
    return QuorKitLib::nameDetailText(*this, static_cast<unsigned>(row));
}

std::string NMEAname_R::cellMetaData(std::size_t row, std::size_t)
{
    if (!editsCanBeCarriedOut(m_runtimeManager, m_hooks))
        return {};
    if (row == kSystemInstanceRow)
        return editDescription("NMEAname_R", true, 0, kMaxSystemInstance, kSystemInstanceRange);
    if (row == kDeviceInstanceRow)
        return editDescription("NMEAname_R", true, 0, maxDeviceInstance(), deviceInstanceRange().c_str());
    return {};
}

std::uint32_t NMEAname_R::rowBackColour(std::size_t row)
{
    if ((row == kSystemInstanceRow || row == kDeviceInstanceRow) && editsCanBeCarriedOut(m_runtimeManager, m_hooks))
        return kNameEditableColour;
    return PropertyTable::rowBackColour(row);
}

// Nothing reaches the device unless the value is one it can take.
void NMEAname_R::cellCommand(std::size_t row, std::size_t, std::string text)
{
    if (row != kSystemInstanceRow && row != kDeviceInstanceRow)
        return;
    const bool system = row == kSystemInstanceRow;
    if (!instanceValue(text, system ? kMaxSystemInstance : maxDeviceInstance())) {
        replyEditError(m_hooks.errorReply, kNameCaption, system ? kSystemInstanceRange : deviceInstanceRange());
        return;
    }
    const std::shared_ptr<IRuntimeManager> runtimeManager = m_runtimeManager.lock();
    if (!runtimeManager || !m_hooks.tasks)
        return;
    const std::string& property = rowName(row);
    std::unique_ptr<CommonLib::ITaskCommand> task = system
        ? m_hooks.tasks->systemInstanceTask(text, property, m_runtimeManager, m_device)
        : m_hooks.tasks->deviceInstanceTask(text, property, m_runtimeManager, m_device);
    if (!postUpdateTask(runtimeManager, std::move(task)))
        replyEditError(m_hooks.errorReply, kNameCaption, "The change could not be queued");
}

} // namespace BLLayerLib
