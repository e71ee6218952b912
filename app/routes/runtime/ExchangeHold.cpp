/*
 * Holds one exchange to the serial number of the device it was opened with, by adding hold objects
 * to the end points its messages pass through. The constructor finds those end points and adds the
 * holds, and holdAt adds one more when the device changes its bus address. Each place of the
 * device gets a UnitHold of its own; for a device behind a gateway, the local end point holds the
 * gateway as well, and a shared CarrierHold repeats its refusal at the device's end points. The
 * query methods read these holds, and release, which the destructor also calls, detaches them and
 * passes on the serial numbers named.
 */
#include "app/routes/runtime/ExchangeHold.h"

#include "app/routes/runtime/RuntimeManager.h"
#include "model/devices/NMEADeviceInfo.h"
#include "model/devices/NmeaDeviceInfoMap.h"
#include "runtime/core/network/INetwork_s.h"
#include "runtime/protocol/endpoint/EndPoint.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>

namespace {

using QuorKitLib::NMEADeviceInfo;
using QuorKitLib::UnitHold;

// An answer of another unit to a request already on its way when the first of its messages was
// heard counts as much: the record waits for it, a little.
constexpr std::chrono::milliseconds kSettleQuiet { 500 };
// Both times are given to each hold in turn, so the limit counts for one hold and not for the
// whole exchange.
constexpr std::chrono::milliseconds kSettleLimit { 3000 };

// Makes a new hold on each call, so two places of one device never share what they heard. Null
// means the serial number is unknown, and callers then leave that unit unheld.
std::shared_ptr<UnitHold> holdOf(const NMEADeviceInfo& device, const UnitsHeard& unitsHeard)
{
    const std::optional<std::uint32_t> serial = unitSerialNumber(device);
    if (!serial)
        return nullptr;
    // The hardware information is the application's answer, whose header named the serial
    // number the record keeps.
    const bool hardwareInfo = device.hardwareInfoState() == QuorKitLib::ITEM_VALID;
    // Stays empty unless the hardware information is valid; the product information is not used in
    // its place.
    std::optional<std::uint32_t> model;
    if (hardwareInfo)
        model = static_cast<std::uint32_t>(device.hardwareInfo().modelId());
    return std::make_shared<UnitHold>(*serial, model, hardwareInfo || unitsHeard.named(*serial));
}

// The end point of a device on the bus is shown its device's messages, not the gateway's that carry
// them: it is held off as soon as the gateway's own hold refuses a message of another gateway.
class CarrierHold : public QCCompLib::IUnitHold {
public:
    // Shares the gateway's hold instead of copying its state, so a refusal found on the local end
    // point shows at once on the device's end points.
    explicit CarrierHold(std::shared_ptr<UnitHold> gateway)
        : m_gateway(std::move(gateway))
    {
    }
    // The headers seen here are the device's own, and its serial number must not be measured
    // against the gateway's.
    void heard(const BemHeader&, bool) override { }
    bool refuses() const override { return m_gateway->refuses(); }
    bool refusedAnswer(const BemHeader&) const override { return false; }

private:
    std::shared_ptr<UnitHold> m_gateway;
};

// The end point of what is sent to the device; none where it cannot be reached, and nothing is
// held there.
std::shared_ptr<QCCompLib::EndPoint> deviceEndPoint(RuntimeManager& runtimeManager, const NMEADeviceInfo& device)
{
    // getDeviceEndPoint throws for a network device without an address and when a runtime cannot
    // be created. Null lets the exchange go on, since holdEndPoint skips it.
    try {
        return runtimeManager.getDeviceEndPoint(std::make_shared<NMEADeviceInfo>(device));
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace

std::optional<std::uint32_t> unitSerialNumber(const NMEADeviceInfo& device)
{
    if (device.hardwareInfoState() == QuorKitLib::ITEM_VALID)
        return device.hardwareInfo().serialNumber();
    // The serial code whole, in decimal digits, within 32 bits.
    const std::string code = device.productInfo().modelSerialCode();
    std::uint32_t serial = 0;
    const char* end = code.data() + code.size();
    // The code counts only if it is read to its end: "1234567" gives 1234567, while "1234567A"
    // stops at the letter and "4294967296" overflows 32 bits, and both give none.
    const std::from_chars_result read = std::from_chars(code.data(), end, serial);
    if (code.empty() || read.ec != std::errc() || read.ptr != end)
        return std::nullopt;
    return serial;
}

std::string listedDeviceText(const NMEADeviceInfo& device)
{
    const QuorKitLib::NMEAProductInfo product = device.productInfo();
    if (!product.modelId().empty() || !product.modelSerialCode().empty())
        return device.modelAndSerial();
    return nameText(device.nameValue());
}

std::string nameText(std::uint64_t name)
{
    // The text takes 21 characters up to and including "0x", 16 digits and the closing zero, 38 in
    // all.
    char text[48];
    std::snprintf(text, sizeof text, "the device of NAME 0x%016llX", static_cast<unsigned long long>(name));
    return text;
}

ExchangeHold::ExchangeHold(RuntimeManager& runtimeManager, const NMEADeviceInfo& chosen)
    : m_unitsHeard(runtimeManager.unitsHeard())
    , m_chosen(std::make_shared<const NMEADeviceInfo>(chosen))
    , m_chosenText(listedDeviceText(chosen))
{
    const bool onTheBus = chosen.isN2kDevice() && !chosen.isLocalDevice();
    const std::shared_ptr<QCCompLib::EndPoint> endPoint = deviceEndPoint(runtimeManager, chosen);
    if (onTheBus) {
        // The gateway on the port as the list shows it now.
        QuorKitLib::NmeaDeviceInfoMap view;
        if (QCCompLib::INetwork_s* network = runtimeManager.getN2kNetwork())
            network->copyDeviceInfo(view);
        view.forEachDevice([&](const std::shared_ptr<NMEADeviceInfo>& device) {
            // The first local device with a known serial number becomes the gateway. If none has
            // one, m_gateway stays null and neither the local end point nor the carrier is set up.
            if (device->isLocalDevice() && !m_gateway) {
                m_gateway = holdOf(*device, *m_unitsHeard);
                m_gatewayText = listedDeviceText(*device);
            }
        });
        if (m_gateway) {
            holdEndPoint(runtimeManager.getLocalEndPoint(), m_gateway);
            m_carrier = std::make_shared<CarrierHold>(m_gateway);
        }
    }
    // This runs for every device, held or not, so m_devices has its first entry from here on;
    // unitHold, heardBefore and refusalText call front() without a check.
    holdDevice(endPoint, chosen.isLocalDevice() ? std::string("on the port")
            : onTheBus                          ? "at bus address " + std::to_string(chosen.sourceAddress())
                                                : "at " + chosen.ipAddress());
}

void ExchangeHold::holdAt(RuntimeManager& runtimeManager, std::uint8_t address)
{
    // The address the exchange began at already has its hold from the constructor, and a device on
    // the port or the network has no bus address to move to.
    if (!m_chosen->isN2kDevice() || m_chosen->isLocalDevice() || address == m_chosen->sourceAddress())
        return;
    // Only the copy moves: m_chosen keeps the address the exchange began at, which the check above
    // compares with.
    NMEADeviceInfo moved(*m_chosen);
    moved.setSourceAddress(address, true);
    holdDevice(deviceEndPoint(runtimeManager, moved), "at bus address " + std::to_string(address));
}

void ExchangeHold::heardBefore(const BemHeader& header, bool withPayload)
{
    if (const std::shared_ptr<UnitHold>& hold = m_devices.front().hold)
        hold->heard(header, withPayload);
}

void ExchangeHold::holdDevice(std::shared_ptr<QCCompLib::EndPoint> endPoint, std::string place)
{
    const std::shared_ptr<UnitHold> hold = holdOf(*m_chosen, *m_unitsHeard);
    if (hold)
        holdEndPoint(endPoint, hold);
    if (m_carrier)
        holdEndPoint(endPoint, m_carrier);
    // The place is kept even with a null hold, so the order of places stays that of the calls.
    m_devices.push_back({ std::move(place), hold });
}

ExchangeHold::~ExchangeHold()
{
    release();
}

void ExchangeHold::holdEndPoint(
    std::shared_ptr<QCCompLib::EndPoint> endPoint, std::shared_ptr<QCCompLib::IUnitHold> hold)
{
    if (!endPoint)
        return;
    endPoint->addUnitHold(hold);
    m_held.push_back({ std::move(endPoint), std::move(hold) });
}

// Calling it again does nothing, as m_held is then empty. The wait has to come before the holds
// are removed, because a detached hold is shown no more messages.
void ExchangeHold::release()
{
    if (m_held.empty())
        return;
    // Answers of another unit to requests already on their way are heard first, for the record.
    settle();
    for (const Held& held : m_held)
        held.endPoint->removeUnitHold(held.hold);
    m_held.clear();
    for (const std::shared_ptr<UnitHold>& hold : holds())
        if (hold->applicationNamed())
            m_unitsHeard->noteNamed(hold->serial());
}

// The carrier is left out: it only repeats the gateway's hold, which is already in the list.
std::vector<std::shared_ptr<UnitHold>> ExchangeHold::holds() const
{
    std::vector<std::shared_ptr<UnitHold>> holds;
    for (const PlaceHold& device : m_devices)
        if (device.hold)
            holds.push_back(device.hold);
    if (m_gateway)
        holds.push_back(m_gateway);
    return holds;
}

void ExchangeHold::settle() const
{
    for (const std::shared_ptr<UnitHold>& hold : holds())
        hold->settle(kSettleQuiet, kSettleLimit);
}

bool ExchangeHold::refuses() const
{
    const std::vector<std::shared_ptr<UnitHold>> all = holds();
    return std::any_of(all.begin(), all.end(), [](const std::shared_ptr<UnitHold>& hold) { return hold->refuses(); });
}

std::string ExchangeHold::refusalText() const
{
    // The device's places are asked first, in the order they were added, and the gateway only if
    // none of them refused.
    for (const PlaceHold& device : m_devices)
        if (const std::string unit = device.hold ? device.hold->refusedUnitText() : std::string(); !unit.empty())
            return "Another device answers " + device.place + ": " + unit + ", not " + m_chosenText;
    if (const std::string unit = m_gateway ? m_gateway->refusedUnitText() : std::string(); !unit.empty())
        return "Another gateway answers on the port: " + unit + ", not " + m_gatewayText + ", which carried what "
            + m_chosenText + " answers " + m_devices.front().place;
    return {};
}

QuorKitLib::FlashLedger ExchangeHold::record() const
{
    // May block for the settling time, so a caller should expect a wait here and in reachedText.
    settle();
    QuorKitLib::FlashLedger ledger;
    for (const std::shared_ptr<UnitHold>& hold : holds())
        ledger.merge(hold->record());
    return ledger;
}

std::string ExchangeHold::reachedText(const std::string& what) const
{
    // Sums over every unit not marked as chosen: two such units with 2 and 1 answers give "3
    // requests". With none, the text falls back to what was sent before.
    std::uint64_t answers = 0;
    const QuorKitLib::FlashLedger ledger = record();
    for (const QuorKitLib::FlashLedger::Unit& unit : ledger.units())
        if (!unit.chosen)
            answers += unit.answers;
    if (answers == 0)
        return what + " went out before this was heard, and may have reached that device";
    return "that device answered " + (answers == 1 ? std::string("a request") : std::to_string(answers) + " requests")
        + " of the exchange, which sent nothing more: " + what + " may have reached it";
}
