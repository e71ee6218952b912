/*
 * Guards the table of NMEA 2000 devices with one mutex and adds what the table itself does not
 * keep: the state of the address claim requests and the stored P-Code setting last known for each
 * NAME. Received messages and setLocalDevice fill the table, tick ages it and sends its pending
 * requests, and takeChanged tells the caller whether observers are due a notification. The
 * remembered settings outlast clear, so a device that is identified again can get its setting
 * back.
 */
#include "runtime/core/network/NmeaNetworkInfo.h"

#include "common/errors/QVNErrorCode.h"
#include "model/devices/IdentityRecords.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/core/discovery/LocalNMEADeviceInfo.h"
#include "runtime/core/network/IRemoteNetwork.h"

#include <cstring>

namespace QuorKitLib {

namespace {

constexpr std::uint32_t kAddressClaimPgn = 60928;
constexpr int kGlobalAddress = 255;

// A gateway model that does not know the hardware command; what it is follows from its
// product information.
constexpr const char* kSilentGatewayModelVersion = "ELT-JIV-1 [1]";
constexpr std::int32_t kSilentGatewayModelId = 43;
constexpr std::uint16_t kSilentGatewaySubModelId = 41;

// The table's pending requests go out as the remote network's ISO requests.
class RequestsThroughNetwork : public IIsoRequester {
public:
    explicit RequestsThroughNetwork(QCCompLib::IRemoteNetwork& network)
        : m_network(network)
    {
    }
    void request(std::uint32_t pgn, std::uint8_t destination) override
    {
        m_network.sendIsoRequest(static_cast<int>(pgn), destination);
    }

private:
    QCCompLib::IRemoteNetwork& m_network;
};

// What tells one gateway of a NAME from another: its serial code, its software and its model.
std::string pCodeGatewayOf(const NMEADeviceInfo& device)
{
    // Serial code "123", software "2.1" and model id 43 give "123|2.1|43"; a change in one of the
    // three makes it another gateway.
    return device.productInfo().modelSerialCode() + "|" + device.productInfo().softwareVersion() + "|"
        + std::to_string(device.hardwareInfo().modelId());
}

std::uint64_t networkNameOf(const CanConfigResult& config)
{
    std::uint64_t name = 0;
    // Byte 0 is the lowest: the bytes 01 02 followed by six zeros give 0x0201.
    for (int i = 7; i >= 0; --i)
        name = (name << 8) | config.name[i];
    return name;
}

} // namespace

NmeaNetworkInfo::NmeaNetworkInfo(IHardwareInfoRequester* requester)
    : m_map(requester)
{
}

NmeaNetworkInfo::~NmeaNetworkInfo() = default;

void NmeaNetworkInfo::clear()
{
    std::lock_guard lock(m_mutex);
    m_map.clear();
    // Back to idle, tick neither asks for address claims nor ages the table until claims are due
    // again. m_knownStoredPCodes is left alone here.
    m_requestState.store(REQUESTS_IDLE);
}

void NmeaNetworkInfo::processMessage(const N2KMsg& message)
{
    std::lock_guard lock(m_mutex);
    m_map.onMessage(message);
}

void NmeaNetworkInfo::copyDeviceInfo(NmeaDeviceInfoMap& out)
{
    std::lock_guard lock(m_mutex);
    m_map.forEachPresent([&out](const std::shared_ptr<NMEADeviceInfo>& device) { out.add(*device); });
}

void NmeaNetworkInfo::invalidateAll()
{
    std::lock_guard lock(m_mutex);
    m_map.removeAllButLocal();
}

void NmeaNetworkInfo::invalidateDevice(std::uint64_t name)
{
    std::lock_guard lock(m_mutex);
    m_map.invalidateDevice(name);
}

void NmeaNetworkInfo::removeDevice(std::uint64_t name)
{
    std::lock_guard lock(m_mutex);
    m_map.removeDevice(name);
}

bool NmeaNetworkInfo::updateDevice(std::uint64_t name, const std::function<void(NMEADeviceInfo&)>& change)
{
    std::lock_guard lock(m_mutex);
    const std::shared_ptr<NMEADeviceInfo> device = m_map.findByName(name);
    if (!device)
        return false;
    // Runs with the table's lock held, so other users of the table wait until it returns.
    change(*device);
    // A negative value means not known. The remembered entry is then erased, so that
    // knownStoredPCode does not bring back a setting the record no longer has.
    if (device->storedPortPCode() >= 0)
        m_knownStoredPCodes[name] = { device->storedPortPCode(), pCodeGatewayOf(*device) };
    else
        m_knownStoredPCodes.erase(name);
    return true;
}

// A value the device reported itself wins and is remembered. Otherwise the remembered one is used,
// provided the gateway is the same and did not come back after a silence. Example: with
// "123|2.1|43" remembered and "123|2.2|43" found, the entry is erased and the result is -1. Takes
// the lock itself.
int NmeaNetworkInfo::knownStoredPCode(
    std::uint64_t name, const QCCompLib::LocalNMEADeviceInfo& local, const std::string& gateway)
{
    std::lock_guard lock(m_mutex);
    if (local.storedPortPCode() >= 0) {
        m_knownStoredPCodes[name] = { local.storedPortPCode(), gateway };
        return local.storedPortPCode();
    }
    const auto known = m_knownStoredPCodes.find(name);
    if (known == m_knownStoredPCodes.end())
        return -1;
    if (known->second.gateway == gateway && !local.foundAfterSilence())
        return known->second.enable;
    // Forgotten for good: finding the former gateway again later does not revive the old value.
    m_knownStoredPCodes.erase(known);
    return -1;
}

bool NmeaNetworkInfo::takeChanged()
{
    std::lock_guard lock(m_mutex);
    // Read and reset under one lock, so a change made by another thread is either part of this
    // answer or still flagged for the next.
    const bool changed = m_map.changed();
    m_map.setChanged(false);
    return changed;
}

void NmeaNetworkInfo::tick(QCCompLib::IRemoteNetwork& network)
{
    // Claims due: ask all devices for their address and go to running. Ageing begins with the
    // following tick, so the table is not aged in the tick that sends the request. Pending
    // requests go out in every state, idle included.
    if (m_requestState.load() == REQUESTS_CLAIMS_DUE) {
        network.sendIsoRequest(static_cast<int>(kAddressClaimPgn), kGlobalAddress);
        m_requestState.store(REQUESTS_RUNNING);
    } else if (m_requestState.load() == REQUESTS_RUNNING) {
        std::lock_guard lock(m_mutex);
        m_map.tick();
    }
    RequestsThroughNetwork requests(network);
    std::lock_guard lock(m_mutex);
    m_map.sendPendingRequests(requests);
}

// Builds the complete record from the discovery's answers before taking the lock, so no reader
// sees it half filled.
void NmeaNetworkInfo::setLocalDevice(const QCCompLib::LocalNMEADeviceInfo& local)
{
    const CanConfigResult& can = local.canConfig();
    const NMEAname name(networkNameOf(can));
    NMEADeviceInfo device(name, can.currentAddress, local.isNmea2000Device(), local.isMainApplication(), true);
    device.setAddressState(ITEM_VALID);

    const auto& received = local.productInfo().info;
    ProductInfoRecord product {};
    product.format = static_cast<std::int32_t>(received.format);
    product.n2kVersion = received.n2kVersion;
    product.productCode = received.productCode;
    product.certificationLevel = received.certificationLevel;
    product.loadEquivalency = received.loadEquivalency;
    static_assert(sizeof product.modelId == sizeof received.modelId);
    // The texts are copied as whole fixed-size fields, measured by the target. A source field must
    // be at least that long, since memcpy checks nothing.
    std::memcpy(product.modelId, received.modelId, sizeof product.modelId);
    std::memcpy(product.softwareVersion, received.softwareVersion, sizeof product.softwareVersion);
    std::memcpy(product.modelVersion, received.modelVersion, sizeof product.modelVersion);
    std::memcpy(product.modelSerialCode, received.modelSerialCode, sizeof product.modelSerialCode);
    device.setProductInfo(product);
    device.setProductInfoState(ITEM_VALID);

    ConfigInfoRecord config {};
    const ConfigInfoResult& texts = local.configInfo();
    static_assert(sizeof config.installation1 == sizeof texts.installationDescription1);
    std::memcpy(config.installation1, texts.installationDescription1, sizeof config.installation1);
    std::memcpy(config.installation2, texts.installationDescription2, sizeof config.installation2);
    std::memcpy(config.manufacturerInfo, texts.manufacturerInformation, sizeof config.manufacturerInfo);
    device.setConfigurationInfo(config);
    device.setConfigInfoState(ITEM_VALID);

    if (name.isMakerDevice()) {
        HardwareInfoReply hardware;
        // The reply is copied byte for byte, so both structs must keep the same field order as
        // well as the same size.
        static_assert(sizeof hardware == sizeof(HardwareInfoResult));
        std::memcpy(&hardware, &local.hardwareInfo(), sizeof hardware);
        const std::int32_t code = hardware.errorCode;
        if (code == 0) {
            device.setHardwareInfo(hardware);
            device.setHardwareInfoState(ITEM_VALID);
        } else if (code == QVN_ERR_CMD_NOT_SUPPORTED || code == QVN_ERR_HW_INFO_NOT_SUPPORTED) {
            // An unsupported command is recorded as refused; other failures end as ITEM_NONE
            // below, so they do not pass for a refusal.
            device.setHardwareInfoState(ITEM_REFUSED);
            if (device.productInfoState() == ITEM_VALID
                && device.productInfo().modelVersion() == kSilentGatewayModelVersion) {
                // Keeps the rest of the reply and fills in the two ids only. The state stays
                // ITEM_REFUSED although the record now has a model id.
                HardwareInfoReply known = hardware;
                known.modelId = kSilentGatewayModelId;
                known.subModelId = kSilentGatewaySubModelId;
                device.setHardwareInfo(known);
            }
        } else {
            device.setHardwareInfoState(ITEM_NONE);
        }
    }

    // Must follow the hardware part, because pCodeGatewayOf reads the model id: for the silent
    // gateway the text ends in "|43". It also comes before the lock below, which knownStoredPCode
    // takes for itself.
    device.setStoredPortPCode(knownStoredPCode(name.name(), local, pCodeGatewayOf(device)));

    std::lock_guard lock(m_mutex);
    m_map.add(device);
    m_map.setOwnAddress(can.currentAddress);
    // Makes the next takeChanged return true, which leads to the observers' onNetworkChanged.
    m_map.setChanged(true);
}

} // namespace QuorKitLib
