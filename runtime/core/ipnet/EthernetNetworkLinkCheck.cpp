// The link check of a newly found address and the identity queries it runs.
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"
#include "model/devices/IdentityRecords.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/core/ipnet/EthernetNetwork.h"
#include "runtime/core/ipnet/IIpDiscoveryHost.h"
#include "runtime/core/ipnet/IpDeviceLookup.h"
#include "runtime/protocol/codec/IdentityPayloads.h"
#include "runtime/protocol/codec/MaintenancePayloads.h"
#include "runtime/protocol/endpoint/ConfigInfoResult.h"
#include "runtime/protocol/endpoint/EndPoint.h"

#include <algorithm>
#include <cstring>

namespace QCCompLib {

using QuorKitLib::ITEM_NONE;
using QuorKitLib::ITEM_REFUSED;
using QuorKitLib::ITEM_STALE;
using QuorKitLib::ITEM_VALID;
using QuorKitLib::NMEADeviceInfo;

namespace {

// Every query fills its result record with this before sending the command, so a field the command
// leaves alone reads as all ones (0xFFFF in a 16-bit field) and not as leftover stack data. The
// memset needs Result to be a plain record without constructors or pointers of its own.
template <typename Result> void fillUnset(Result& result)
{
    std::memset(&result, 0xFF, sizeof result);
}

// A text of a result record filled with 0xFF before the command: bounded by its own size.
std::string recordText(const char* text, std::size_t size)
{
    // strnlen stops at the first NUL or at size, whichever comes first, so a text that fills its
    // whole field without a terminator is still read within it.
    return std::string(text, strnlen(text, size));
}

// Copies a fixed text field into one of another size and always ends it with a NUL. The source
// need not be terminated. With N = 4 and M = 8, "ABCDEFGH" gives n = min(3, 8) = 3, so the target
// holds "ABC" and one zero byte; a shorter text is padded with zeros to the end.
template <std::size_t N, std::size_t M> void copyText(char (&to)[N], const char (&from)[M])
{
    const std::size_t n = strnlen(from, std::min(N - 1, M));
    std::memcpy(to, from, n);
    std::memset(to + n, 0, N - n);
}

// Builds the NAME with byte 7 as the most significant, whatever the byte order of the host. The
// bytes 01 02 03 04 05 06 07 08 become 0x0807060504030201, which getCanConfig logs as 08070605
// 04030201.
std::uint64_t nameOf(const CanConfigResult& result)
{
    std::uint64_t name = 0;
    for (int i = 7; i >= 0; --i)
        name = name << 8 | result.name[i];
    return name;
}

// Converts the wire result into the record the device table keeps. The numbers are taken over as
// they came, while the texts go through copyText because the field sizes may differ and the source
// may lack a terminator.
QuorKitLib::ProductInfoRecord productRecordOf(const ProductInfoResult& result)
{
    QuorKitLib::ProductInfoRecord record {};
    record.format = static_cast<std::int32_t>(result.info.format);
    record.n2kVersion = result.info.n2kVersion;
    record.productCode = result.info.productCode;
    record.certificationLevel = result.info.certificationLevel;
    record.loadEquivalency = result.info.loadEquivalency;
    copyText(record.modelId, result.info.modelId);
    copyText(record.softwareVersion, result.info.softwareVersion);
    copyText(record.modelVersion, result.info.modelVersion);
    copyText(record.modelSerialCode, result.info.modelSerialCode);
    return record;
}

// The record's texts are always terminated by copyText, and getNMEAConfigInfo relies on that when
// it hands them straight to the log.
QuorKitLib::ConfigInfoRecord configRecordOf(const ConfigInfoResult& result)
{
    QuorKitLib::ConfigInfoRecord record {};
    copyText(record.installation1, result.installationDescription1);
    copyText(record.installation2, result.installationDescription2);
    copyText(record.manufacturerInfo, result.manufacturerInformation);
    return record;
}

} // namespace

// Opens a link to the address, runs the identity queries over it in turn and closes it again. A
// query that returns a nonzero code puts the address into m_blocked; a link that could not be
// made, or a QuorErr thrown by a query, does not. The address leaves m_pending at the very end on
// these paths.
void EthernetNetwork::checkLink(const std::string& address, std::uint16_t port)
{
    // Stays 0 when no link is made, so an unreachable address is not blocked and can be checked
    // again. A query that throws leaves it at the last code assigned, which is 0 for the same
    // reason.
    int result = 0;
    // A check still queued when stop began would only open a link to give it up again.
    std::shared_ptr<EndPoint> endPoint = m_stopping ? nullptr : m_host->connectIpDevice(address, port);
    if (endPoint != nullptr) {
        {
            std::lock_guard lock(m_linkMutex);
            // The link is entered before the first query and erased only after the disconnect, so
            // the entry covers the whole time the end point is in use here.
            m_links[address] = endPoint;
        }
        try {
            // Has to come first: it finds or creates the table's device for this address, which
            // the lookup below and the three later queries depend on.
            result = getCanConfig(endPoint);
            std::shared_ptr<NMEADeviceInfo> device;
            std::uint64_t name = 0;
            if (result == 0) {
                // Held only for the lookup and the name. It must be released before isDue and the
                // queries, which lock the same mutex themselves, and it should not be held while
                // waiting for the device's answer.
                std::lock_guard lock(m_deviceTable.mutex());
                device = deviceAt(address);
                if (device != nullptr) {
                    device->setNetworkDetail(kLinkChecked);
                    name = device->nameValue();
                }
            }
            if (device != nullptr) {
                // Each query runs only if the ones before it returned 0 and its own item is due.
                // If the product query fails, for example, the configuration and hardware queries
                // are skipped and the product's code is the one that blocks the address below.
                if (result == 0 && isDue(*device, &NMEADeviceInfo::productInfoState))
                    result = getNmeaProductInfo(endPoint, name);
                if (result == 0 && isDue(*device, &NMEADeviceInfo::configInfoState))
                    result = getNMEAConfigInfo(endPoint, name);
                if (result == 0 && isDue(*device, &NMEADeviceInfo::hardwareInfoState))
                    result = getHardwareInfo(endPoint, name);
            }
        } catch (const CommonLib::QuorErr& error) {
            // A fault inside a query is not the device's: it does not block the address.
            if (!m_stopping)
                logger()->logf(error.code(), "%s", error.getMessage().c_str());
        }
        // Placed after the try block so that the link is given back when a query threw a QuorErr
        // as well.
        m_host->disconnectIpDevice(endPoint);
    }
    bool newlyBlocked = false;
    if (result != 0) {
        std::lock_guard lock(m_setMutex);
        // insert reports true only when the address was not in the set yet, so the message below
        // appears once for as long as the address stays blocked. The flag lets the logging happen
        // after the mutex is released.
        newlyBlocked = m_blocked.insert(address).second;
    }
    if (newlyBlocked)
        logger()->logf(
            QVN_ERR_IP_LINK_BLOCKED, "Link failed for Device on IP %s - Blocking access to ethernetBST", address.c_str());
    {
        std::lock_guard lock(m_linkMutex);
        m_links.erase(address);
    }
    // Comes last on purpose: a failed address enters m_blocked before it leaves m_pending, so
    // there is no moment at which it is in neither set.
    std::lock_guard lock(m_setMutex);
    m_pending.erase(address);
}

// Takes the state getter as a parameter so that one locked comparison serves the product,
// configuration and hardware items. A stale item (4) is due, a valid one (5) is not, so a repeated
// check asks only for what is missing or aged.
bool EthernetNetwork::isDue(const NMEADeviceInfo& device, std::uint8_t (NMEADeviceInfo::*state)() const)
{
    std::lock_guard lock(m_deviceTable.mutex());
    return (device.*state)() <= ITEM_STALE;
}

int EthernetNetwork::getCanConfig(const std::shared_ptr<EndPoint>& endPoint)
{
    // Giving up here leaves the device table untouched and sends no notification; the other three
    // queries start the same way.
    if (m_stopping)
        return QVN_ERR_IP_DISCOVERY_STOPPING;
    CanConfigResult result;
    fillUnset(result);
    const int code = endPoint->getCANConfig(&result);
    const std::string address = endPoint->getIpAddress();
    if (code == 0) {
        const std::uint64_t name = nameOf(result);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat"
        // The line as the log has always shown it; the space flags change nothing.
        logger()->logf(0, "EthernetNetwork::getCanConfig(% s - received: % 08X % 08X)", address.c_str(),
            static_cast<unsigned>(name >> 32), static_cast<unsigned>(name));
#pragma GCC diagnostic pop
        findOrCreateDevice(name, address);
        return code;
    }
    logger()->logf(code, " >> EthernetNetwork::getCanConfig failed to receive for Device on IP %s", address.c_str());
    {
        // Without an answer neither the address nor the NAME of the device can be relied on, so
        // both are reset. The product, configuration and hardware states keep their values. The
        // inner block frees the table before notifyNetworkChanged runs.
        std::lock_guard lock(m_deviceTable.mutex());
        if (const auto device = deviceAt(address)) {
            device->setAddressState(ITEM_NONE);
            device->setNameState(ITEM_NONE);
        }
    }
    notifyNetworkChanged();
    return code;
}

// Asks for the product data and stores it as valid, or resets the product state on failure.
// Listeners are notified in both cases, after the lock's block has ended.
int EthernetNetwork::getNmeaProductInfo(const std::shared_ptr<EndPoint>& endPoint, std::uint64_t name)
{
    if (m_stopping)
        return QVN_ERR_IP_DISCOVERY_STOPPING;
    ProductInfoResult result;
    fillUnset(result);
    const int code = endPoint->getNMEAProductInfo(&result);
    const std::string address = endPoint->getIpAddress();
    if (code == 0) {
        logger()->logf(0, "EthernetNetwork::getNmeaProductInfo (%s - received: '%s', '%s', '%s')", address.c_str(),
            recordText(result.info.modelId, sizeof result.info.modelId).c_str(),
            recordText(result.info.softwareVersion, sizeof result.info.softwareVersion).c_str(),
            recordText(result.info.modelVersion, sizeof result.info.modelVersion).c_str());
        QuorKitLib::ProductInfoRecord record = productRecordOf(result);
        std::lock_guard lock(m_deviceTable.mutex());
        // The lookup uses the NAME as well as the address because the table was unlocked during
        // the command: the data must not land on another device that has taken over the address
        // meanwhile. The failure path has no data to misplace and looks up by address alone.
        if (const auto device = deviceNamedAt(name, address)) {
            device->setProductInfo(record);
            device->setProductInfoState(ITEM_VALID);
        }
    } else {
        logger()->logf(
            code, " >> EthernetNetwork::getNmeaProductInfo failed to receive for Device on IP %s", address.c_str());
        std::lock_guard lock(m_deviceTable.mutex());
        if (const auto device = deviceAt(address))
            device->setProductInfoState(ITEM_NONE);
    }
    notifyNetworkChanged();
    return code;
}

// Works as getNmeaProductInfo does for the configuration texts, but converts the result first and
// logs the converted record once the table's lock is released.
int EthernetNetwork::getNMEAConfigInfo(const std::shared_ptr<EndPoint>& endPoint, std::uint64_t name)
{
    if (m_stopping)
        return QVN_ERR_IP_DISCOVERY_STOPPING;
    ConfigInfoResult result;
    fillUnset(result);
    const int code = endPoint->getNMEAConfigInfo(&result);
    const std::string address = endPoint->getIpAddress();
    if (code == 0) {
        const QuorKitLib::ConfigInfoRecord record = configRecordOf(result);
        {
            std::lock_guard lock(m_deviceTable.mutex());
            if (const auto device = deviceNamedAt(name, address)) {
                device->setConfigurationInfo(record);
                device->setConfigInfoState(ITEM_VALID);
            }
        }
        logger()->logf(0, "EthernetNetwork::getNMEAConfigInfo (%s - received: '%s', '%s', '%s')", address.c_str(),
            record.installation1, record.installation2, record.manufacturerInfo);
    } else {
        {
            std::lock_guard lock(m_deviceTable.mutex());
            if (const auto device = deviceAt(address))
                device->setConfigInfoState(ITEM_NONE);
        }
        logger()->logf(
            code, ">> EthernetNetwork::getNMEAConfigInfo failed to receive for Device on IP %s", address.c_str());
    }
    notifyNetworkChanged();
    return code;
}

// Has three outcomes: a reply is stored, a device that does not support the command is marked
// ITEM_REFUSED, and any other failure resets the state to ITEM_NONE. Each of them notifies and
// returns the code to checkLink.
int EthernetNetwork::getHardwareInfo(const std::shared_ptr<EndPoint>& endPoint, std::uint64_t name)
{
    if (m_stopping)
        return QVN_ERR_IP_DISCOVERY_STOPPING;
    HardwareInfoResult result;
    fillUnset(result);
    const int code = endPoint->getHardwareInfo(&result);
    const std::string address = endPoint->getIpAddress();
    if (code == 0) {
        // The reply is copied byte for byte, so both types must share one layout. The assertion
        // compares only their sizes; a reordering of fields in one has to be repeated in the
        // other.
        static_assert(sizeof(HardwareInfoResult) == sizeof(QuorKitLib::HardwareInfoReply));
        QuorKitLib::HardwareInfoReply reply;
        std::memcpy(&reply, &result, sizeof reply);
        std::lock_guard lock(m_deviceTable.mutex());
        if (const auto device = deviceNamedAt(name, address))
            device->setHardwareInfo(reply);
    } else if (code == QVN_ERR_HW_INFO_NOT_SUPPORTED) {
        logger()->logf(code, "--> Quorvelin Product/Hardware Info not supported");
        std::lock_guard lock(m_deviceTable.mutex());
        if (const auto device = deviceAt(address))
            device->setHardwareInfoState(ITEM_REFUSED);
    } else {
        {
            std::lock_guard lock(m_deviceTable.mutex());
            if (const auto device = deviceAt(address))
                device->setHardwareInfoState(ITEM_NONE);
        }
        logger()->logf(
            code, " >> EthernetNetwork::getHardwareInfo failed to receive for Device on IP %s", address.c_str());
    }
    notifyNetworkChanged();
    return code;
}

} // namespace QCCompLib
