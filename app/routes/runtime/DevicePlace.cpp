#include "app/routes/runtime/DevicePlace.h"

#include "app/routes/runtime/ExchangeHold.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "common/errors/QVNErrorCode.h"
#include "model/devices/NMEADeviceInfo.h"
#include "model/devices/NmeaDeviceInfoMap.h"
#include "model/messages/N2KMsg.h"
#include "runtime/core/network/INetwork_s.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/protocol/frontends/N2kFrontend.h"
#include "runtime/protocol/modes/Protocol.h"

#include <cstring>

namespace {

using Holder_e = DevicePlace_s::Holder_e;
using QuorKitLib::NMEADeviceInfo;

constexpr std::uint32_t kAddressClaimPgn = 60928;
constexpr std::uint32_t kProductInformationPgn = 126996;
// A claim lost on a busy bus is asked for once more before the place counts as silent.
constexpr int kClaimQuestions = 2;

// Another device as it told the program which device it is: by its NAME where the product
// information it is listed with is the chosen device's (what another unit's product information
// request got at the address, or a record that took it from there), which it would not have told.
std::string otherDeviceText(const NMEADeviceInfo& found, const NMEADeviceInfo& chosen)
{
    const QuorKitLib::NMEAProductInfo product = found.productInfo();
    const QuorKitLib::NMEAProductInfo chosenProduct = chosen.productInfo();
    if (!product.modelSerialCode().empty() && product.modelSerialCode() == chosenProduct.modelSerialCode()
        && product.modelId() == chosenProduct.modelId())
        return nameText(found.nameValue());
    return listedDeviceText(found);
}

// One unit whatever instances its NAME carries: the instances are part of the NAME, and an exchange
// may change them (the device then claims its address under the NAME the change gives it).
bool sameUnit(const QuorKitLib::NMEAname& name, const NMEADeviceInfo& chosen)
{
    const QuorKitLib::NMEAname chosenName = chosen.name();
    return name.manufacturerCode() == chosenName.manufacturerCode() && name.uniqueNumber() == chosenName.uniqueNumber();
}

std::string busAddressText(std::uint8_t address)
{
    return "bus address " + std::to_string(address);
}

DevicePlace_s another(const std::string& how, const NMEADeviceInfo& found, const NMEADeviceInfo& chosen)
{
    return { Holder_e::Another, 0, how + ": " + otherDeviceText(found, chosen) + ", not " + listedDeviceText(chosen), std::nullopt };
}

DevicePlace_s addressClaimedBy(const NMEADeviceInfo& found, const NMEADeviceInfo& chosen)
{
    return another("Another device claimed " + busAddressText(chosen.sourceAddress()), found, chosen);
}

DevicePlace_s movedTo(std::uint8_t address, const NMEADeviceInfo& chosen)
{
    return { Holder_e::Another, 0,
        listedDeviceText(chosen) + " claimed " + busAddressText(address) + " in place of "
            + busAddressText(chosen.sourceAddress()),
        address };
}

DevicePlace_s silent(int code, const std::string& place, const NMEADeviceInfo& chosen)
{
    const std::string question
        = "the command asking which device is " + place + ", where " + listedDeviceText(chosen) + " was listed";
    if (code == QVN_ERR_CMD_TIMEOUT)
        return { Holder_e::Silent, code, "The device did not answer " + question, std::nullopt };
    return { Holder_e::Silent, code, "The command failed with error " + std::to_string(code) + ": " + question, std::nullopt };
}

DevicePlace_s askOnThePort(
    QCCompLib::EndPoint& endPoint, const NMEADeviceInfo& chosen, std::optional<BemHeader>* answer)
{
    CanConfigResult config;
    std::memset(&config, 0xFF, sizeof config);
    const int code = endPoint.getCANConfig(&config);
    if (code != 0)
        return silent(code, "on the port", chosen);
    QuorKitLib::NMEAname name;
    name.setName(config.name);
    if (name.name() == chosen.nameValue()) {
        if (answer)
            *answer = config.head.header;
        return {};
    }
    NMEADeviceInfo found(name, config.currentAddress, chosen.isN2kDevice(), true, true);
    ProductInfoResult reply;
    std::memset(&reply, 0, sizeof reply);
    if (endPoint.getNMEAProductInfo(&reply) == 0) {
        QuorKitLib::ProductInfoRecord texts {};
        static_assert(sizeof texts.modelSerialCode == sizeof reply.info.modelSerialCode);
        std::memcpy(texts.modelId, reply.info.modelId, sizeof texts.modelId);
        std::memcpy(texts.modelSerialCode, reply.info.modelSerialCode, sizeof texts.modelSerialCode);
        found.setProductInfo(texts);
    }
    return another("Another device answers on the port", found, chosen);
}

DevicePlace_s askOnTheBus(QCCompLib::EndPoint& gateway, const NMEADeviceInfo& chosen)
{
    const std::uint8_t address = chosen.sourceAddress();
    const std::string place = "at " + busAddressText(address);
    if (address >= QuorKitLib::kNoSourceAddress)
        return { Holder_e::Silent, QVN_ERR_CMD_TIMEOUT, listedDeviceText(chosen) + " holds no bus address", std::nullopt };
    N2KMsg_s claim {};
    int code = QVN_ERR_CMD_TIMEOUT;
    for (int question = 0; question < kClaimQuestions && code == QVN_ERR_CMD_TIMEOUT; ++question)
        code = gateway.n2kIsoRequest(kAddressClaimPgn, address, &claim);
    if (code != 0)
        return silent(code, place, chosen);
    if (claim.length < 8)
        return silent(QVN_ERR_CMD_TIMEOUT, place, chosen);
    const QuorKitLib::NMEAname name(claim);
    if (name.name() == chosen.nameValue())
        return {};
    NMEADeviceInfo found(name, address, true, true, false);
    N2KMsg_s product {};
    if (gateway.n2kIsoRequest(kProductInformationPgn, address, &product) == 0)
        found.setProductInfo(N2KMsg(product));
    return another("Another device answers " + place, found, chosen);
}

} // namespace

int DevicePlace_s::failureCode(int wrongDevice) const
{
    switch (holder) {
    case Holder_e::Chosen:
        return 0;
    case Holder_e::Another:
        return wrongDevice;
    default:
        return code;
    }
}

DevicePlace_s askDevicePlace(
    RuntimeManager& runtimeManager, const NMEADeviceInfo& chosen, std::optional<BemHeader>* answer)
{
    const std::shared_ptr<QCCompLib::EndPoint> port = runtimeManager.getLocalEndPoint();
    if (!port)
        return { Holder_e::Silent, QVN_ERR_NO_OBJECT, "No gateway is attached to reach " + listedDeviceText(chosen), std::nullopt };
    return chosen.isLocalDevice() ? askOnThePort(*port, chosen, answer) : askOnTheBus(*port, chosen);
}

DevicePlace_s devicePlaceInView(RuntimeManager& runtimeManager, const NMEADeviceInfo& chosen)
{
    QuorKitLib::NmeaDeviceInfoMap view;
    if (QCCompLib::INetwork_s* network = runtimeManager.getN2kNetwork())
        network->copyDeviceInfo(view);
    if (chosen.isLocalDevice()) {
        std::shared_ptr<NMEADeviceInfo> onThePort;
        view.forEachDevice([&](const std::shared_ptr<NMEADeviceInfo>& device) {
            if (device->isLocalDevice())
                onThePort = device;
        });
        if (onThePort && !sameUnit(onThePort->name(), chosen))
            return another("Another device was found on the port", *onThePort, chosen);
        return {};
    }
    const std::uint8_t address = chosen.sourceAddress();
    const std::shared_ptr<NMEADeviceInfo> holder = view.findByAddress(address);
    if (holder && !sameUnit(holder->name(), chosen))
        return addressClaimedBy(*holder, chosen);
    const std::shared_ptr<NMEADeviceInfo> itself = view.findByName(chosen.nameValue());
    const std::uint8_t now = itself ? itself->sourceAddress() : address;
    if (now != address && now < QuorKitLib::kNoSourceAddress)
        return movedTo(now, chosen);
    return {};
}

DevicePlaceWatch::DevicePlaceWatch(RuntimeManager& runtimeManager, const NMEADeviceInfo& chosen)
    : m_chosen(std::make_shared<const NMEADeviceInfo>(chosen))
{
    // Heard from before the question goes out: the claims its answer may come among.
    const std::shared_ptr<QCCompLib::EndPoint> gateway = runtimeManager.getLocalEndPoint();
    if (gateway && !chosen.isLocalDevice() && chosen.sourceAddress() < QuorKitLib::kNoSourceAddress) {
        // Under the gate a switch of the link's mode takes: the watch joins the link before the
        // switch, which carries it to the new link, or after it, on the new link.
        gateway->changeObservers([&](QCCompLib::Protocol&) {
            m_link = gateway->getProtocol();
            if (m_link && m_link->getN2kFrontend() != nullptr) {
                m_port = gateway;
                m_link->getN2kFrontend()->addObserver(this);
            } else {
                m_link.reset();
            }
            return 0;
        });
    }
    std::optional<BemHeader> answer;
    m_asked = askDevicePlace(runtimeManager, chosen, &answer);
    // The question has shown which device holds the place; from its first request on the exchange
    // is held to the device's unit, the answer on the port as much.
    if (m_asked.isChosen()) {
        m_hold = std::make_unique<ExchangeHold>(runtimeManager, chosen);
        if (answer)
            m_hold->heardBefore(*answer, true);
    }
}

DevicePlaceWatch::~DevicePlaceWatch()
{
    end();
}

void DevicePlaceWatch::end()
{
    // A removal waits for a call of the observer under way on another thread: once removed, this
    // is called no more.
    if (m_link) {
        // A switch of the port's link to another mode carries the link's observers to the new
        // link: this watch leaves both, under the gate that keeps a switch from carrying it across
        // meanwhile.
        m_port->changeObservers([this](QCCompLib::Protocol& now) {
            m_link->getN2kFrontend()->removeObserver(this);
            if (&now != m_link.get() && now.getN2kFrontend() != nullptr)
                now.getN2kFrontend()->removeObserver(this);
            return 0;
        });
    }
    m_link.reset();
    m_port.reset();
    if (m_hold)
        m_hold->release();
}

void DevicePlaceWatch::askTheCarrier(RuntimeManager& runtimeManager)
{
    if (!m_hold || m_hold->refuses())
        return;
    const std::shared_ptr<QCCompLib::EndPoint> port = runtimeManager.getLocalEndPoint();
    if (!port)
        return;
    // Only its header counts: an answer of the unit the exchange began with, or none, leaves the
    // exchange's own code as it was.
    CanConfigResult config;
    std::memset(&config, 0xFF, sizeof config);
    port->getCANConfig(&config);
}

void DevicePlaceWatch::allowMoveTo(RuntimeManager& runtimeManager, std::uint8_t address)
{
    m_allowedMove = address;
    if (m_hold)
        m_hold->holdAt(runtimeManager, address);
}

void DevicePlaceWatch::onN2kMessage(const N2KMsg_s& record)
{
    if (record.PGN != kAddressClaimPgn || record.length < 8)
        return;
    const QuorKitLib::NMEAname name(record);
    const bool itself = sameUnit(name, *m_chosen);
    if (itself == (record.source == m_chosen->sourceAddress()))
        return;
    std::lock_guard<std::mutex> hold(m_lock);
    if (itself && !m_ownClaim)
        m_ownClaim = record.source;
    else if (!itself && !m_otherClaim)
        m_otherClaim = name.name();
}

DevicePlace_s DevicePlaceWatch::inView(RuntimeManager& runtimeManager) const
{
    DevicePlace_s place = devicePlaceInView(runtimeManager, *m_chosen);
    if (place.movedTo && place.movedTo == m_allowedMove)
        return {};
    return place;
}

DevicePlace_s DevicePlaceWatch::now(RuntimeManager& runtimeManager) const
{
    if (!m_asked.isChosen())
        return m_asked;
    if (m_hold && m_hold->refuses())
        return { Holder_e::Another, 0, m_hold->refusalText(), std::nullopt };
    std::optional<std::uint64_t> other;
    std::optional<std::uint8_t> moved;
    {
        std::lock_guard<std::mutex> hold(m_lock);
        other = m_otherClaim;
        moved = m_ownClaim;
    }
    if (moved && moved != m_allowedMove)
        return movedTo(*moved, *m_chosen);
    if (!other)
        return inView(runtimeManager);
    QuorKitLib::NmeaDeviceInfoMap view;
    if (QCCompLib::INetwork_s* network = runtimeManager.getN2kNetwork())
        network->copyDeviceInfo(view);
    if (const std::shared_ptr<NMEADeviceInfo> known = view.findByName(*other))
        return addressClaimedBy(*known, *m_chosen);
    return addressClaimedBy(
        NMEADeviceInfo(QuorKitLib::NMEAname(*other), m_chosen->sourceAddress(), true, true, false), *m_chosen);
}

int sendToDevicePlace(RuntimeManager& runtimeManager, const NMEADeviceInfo& chosen, const std::function<int()>& send,
    int wrongDevice, const std::string& notSent, const std::string& what, std::string& refusal,
    std::optional<std::uint8_t> takesAddress, bool answersNameNoUnit)
{
    refusal.clear();
    DevicePlaceWatch watch(runtimeManager, chosen);
    if (takesAddress)
        watch.allowMoveTo(runtimeManager, *takesAddress);
    DevicePlace_s place = watch.now(runtimeManager);
    if (!place.isChosen()) {
        refusal = place.text + "; " + notSent;
        return place.failureCode(wrongDevice);
    }
    const int code = send();
    if (answersNameNoUnit)
        watch.askTheCarrier(runtimeManager);
    watch.end();
    place = watch.now(runtimeManager);
    if (place.isChosen())
        return code;
    if (place.movedTo)
        refusal = place.text + "; " + what + " went out before this was heard";
    else if (watch.hold() && watch.hold()->refuses())
        refusal = place.text + "; " + watch.hold()->reachedText(what);
    else
        refusal = place.text + "; " + what + " went out before this was heard, and may have reached that device";
    return place.failureCode(wrongDevice);
}
