#include "model/devices/DeviceParametersTable.h"

#include "model/devices/NMEADeviceInfo.h"

#include <stdexcept>

namespace BLLayerLib {

namespace {
constexpr const char* kParametersCaption = "Properties"; // the title of the edit's boxes
}

DeviceParameters_R::DeviceParameters_R(std::shared_ptr<QuorKitLib::NMEADeviceInfo> device,
    std::shared_ptr<IRouteHandler> routeHandler, EditErrorReply errorReply)
    : PropertyTable("", "Device Parameters")
    , m_device(std::move(device))
    , m_routeHandler(std::move(routeHandler))
    , m_errorReply(std::move(errorReply))
{
    if (!m_device)
        return;
    const std::int32_t firmware = m_device->productInfo().firmwareVersionCode();
    for (std::size_t i = 0; i < m_device->parameterCount(); ++i)
        m_device->withParameter(i, [&](QuorKitLib::DeviceParameter& parameter) {
            m_labels.push_back(parameter.label());
            parameter.setFirmwareVersion(firmware);
        });
}

std::vector<std::string> DeviceParameters_R::makeRowNames()
{
    return m_labels;
}

std::string DeviceParameters_R::valueText(std::size_t row)
{
    std::string text;
    if (m_device)
        m_device->withParameter(row, [&](QuorKitLib::DeviceParameter& parameter) { text = parameter.valueText(); });
    return text;
}

std::string DeviceParameters_R::cellMetaData(std::size_t row, std::size_t)
{
    // Without a route handler an edit would go nowhere: the row is read-only.
    std::string text;
    if (m_device && m_routeHandler && row < rowCount())
        m_device->withParameter(
            row, [&](QuorKitLib::DeviceParameter& parameter) { text = parameter.controlDescription(); });
    return text;
}

// A text the parameter refuses is answered as an error and never sent.
void DeviceParameters_R::cellCommand(std::size_t row, std::size_t, std::string text)
{
    if (!m_device || !m_routeHandler || row >= rowCount())
        return;
    std::string body;
    std::vector<std::string> deviceIds;
    bool found = false;
    try {
        found = m_device->withParameter(row, [&](QuorKitLib::DeviceParameter& parameter) {
            body = parameter.fromText(text);
            deviceIds = parameter.deviceIds();
        });
    } catch (const std::exception& e) {
        replyEditError(m_errorReply, kParametersCaption, e.what());
        return;
    }
    if (!found)
        return;
    // The request is made outside the record's lock: the route may read the record again.
    try {
        m_routeHandler->dispatch(m_route, "put", body, deviceIds);
    } catch (const std::exception& e) {
        replyEditError(m_errorReply, kParametersCaption, e.what());
    }
}

} // namespace BLLayerLib
