/*
 * Holds the device table in NAME order, with an index by bus address and a queue of NAMEs without
 * an address beside it. Bus traffic enters through onMessage, which strikes answered requests,
 * updates the records and settles who holds an address. tick ages the devices and queues the next
 * questions, product information before configuration before hardware, and hardware results enter
 * through setHardwareInfo. A change of a device's address has to reach the index and the queue as
 * well, after the record itself has changed, because the index is repaired by searching the table.
 */
#include "model/devices/NmeaDeviceInfoMap.h"

#include "common/format/SafeFormat.h"
#include "common/ticks/TickCounter.h"
#include "model/devices/DeviceServices.h"
#include "model/messages/N2KMsg.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <limits>
#include <optional>

namespace QuorKitLib {

namespace {

constexpr std::uint32_t kIsoAcknowledgementPgn = 59392;
constexpr std::uint32_t kMapAddressClaimPgn = 60928;
constexpr std::uint32_t kMapProductInformationPgn = 126996;
constexpr std::uint32_t kMapConfigurationInformationPgn = 126998;
constexpr std::uint32_t kEngineDynamicPgn = 127489;
constexpr std::uint8_t kGlobalAddress = 255;
constexpr std::uint8_t kUnknownLoad = 0xFF;
// A load equivalency of 3 therefore counts as 150 mA.
constexpr std::uint32_t kMilliampsPerLoadUnit = 50;

// Devices of this class and function do not answer the hardware command; what they are is
// known.
constexpr int kSilentDeviceClass = 50;
constexpr int kSilentDeviceFunction = 160;
constexpr std::int32_t kSilentDeviceModel = 24;
constexpr std::uint16_t kSilentDeviceSubModel = 2;

// The first byte is the least significant, so the loop runs from byte 7 down: 01 02 followed by
// six zeros gives 0x0201. It reads eight bytes unchecked; onAddressClaim tests the length first.
std::uint64_t claimedName(const N2KMsg& message)
{
    std::uint64_t value = 0;
    for (int i = 7; i >= 0; --i)
        value = (value << 8) | message.data()[i];
    return value;
}

// The serial code's leading decimal number (blanks before it skipped), as wide as it is written:
// a text of more digits than 32 bits hold never stands for a 32-bit serial number. None for a
// text without a leading digit (no serial code at all is no serial number 0).
std::optional<std::uint64_t> leadingSerialNumber(const std::string& text)
{
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos || text[at] < '0' || text[at] > '9')
        return std::nullopt;
    std::uint64_t number = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        number = number * 10 + static_cast<std::uint64_t>(text[at] - '0');
        // Stopping here keeps the 64-bit number from overflowing, however long the text. The value
        // is then only a prefix, but already too large to equal a 32-bit serial: "99999999999"
        // returns 9999999999.
        if (number > std::numeric_limits<std::uint32_t>::max())
            return number;
    }
    return number;
}

// A hardware information reply from another unit than the one whose product information the
// device holds: the serial number its header carries is not the device's. A reply that names no
// serial number (0 or all ones), or a device that holds no serial number, tells nothing.
bool answeredByAnotherUnit(const NMEADeviceInfo& device, const HardwareInfoReply& reply)
{
    if (reply.serialNumber == 0 || reply.serialNumber == 0xFFFFFFFFu)
        return false;
    const std::optional<std::uint64_t> held = leadingSerialNumber(device.productInfo().modelSerialCode());
    // With "1234 B" held, a reply of 1234 is the device's own and 1235 is another unit's. A code
    // such as "A1234" yields no number, so no reply is judged against it.
    return held && *held != reply.serialNumber;
}

} // namespace

NmeaDeviceInfoMap::NmeaDeviceInfoMap(IHardwareInfoRequester* requester)
    : m_requester(requester)
{
}

std::size_t NmeaDeviceInfoMap::count()
{
    return m_devices.size();
}

void NmeaDeviceInfoMap::clear()
{
    m_devices.clear();
    m_atAddress.fill(nullptr);
    m_addressless.clear();
    m_pending.clear();
}

void NmeaDeviceInfoMap::add(const NMEADeviceInfo& device)
{
    const std::uint64_t name = device.nameValue();
    // insert would refuse a held NAME too; testing first spares the copy.
    if (m_devices.count(name) == 0)
        insert(std::make_shared<NMEADeviceInfo>(device));
}

void NmeaDeviceInfoMap::insert(std::shared_ptr<NMEADeviceInfo> device)
{
    if (!device)
        return;
    const std::uint64_t name = device->nameValue();
    // When the NAME is already held, emplace leaves the old record in place. The new one must then
    // stay out of the index, or an address lookup would return a device the table does not hold.
    if (m_devices.emplace(name, device).second)
        indexAddress(device);
}

std::shared_ptr<NMEADeviceInfo> NmeaDeviceInfoMap::scanAddress(std::uint8_t address) const
{
    for (const auto& [name, device] : m_devices)
        if (device->sourceAddress() == address)
            return device;
    return {};
}

void NmeaDeviceInfoMap::indexAddress(const std::shared_ptr<NMEADeviceInfo>& device)
{
    const std::uint8_t address = device->sourceAddress();
    // The index has slots for 0 to 253 only, so 254 and 255 would fall outside the array.
    if (address >= kNoSourceAddress)
        return;
    std::shared_ptr<NMEADeviceInfo>& slot = m_atAddress[address];
    // The slot changes hands when it is empty, when its device has since moved elsewhere, or when
    // the newcomer has the lower NAME. That last case gives the same answer as scanAddress,
    // whatever the order of insertion.
    if (!slot || slot->sourceAddress() != address || device->nameValue() < slot->nameValue())
        slot = device;
}

void NmeaDeviceInfoMap::unindexAddress(std::uint8_t address, const NMEADeviceInfo* device)
{
    // The device must already have left the address or the table, otherwise the scan would find it
    // again. A slot that names a different device is left alone.
    if (address < kNoSourceAddress && m_atAddress[address].get() == device)
        m_atAddress[address] = scanAddress(address);
}

void NmeaDeviceInfoMap::rebuildAddressIndex()
{
    m_atAddress.fill(nullptr);
    for (const auto& [name, device] : m_devices)
        indexAddress(device);
}

void NmeaDeviceInfoMap::forgetAddressless(std::uint64_t name)
{
    const auto it = std::find(m_addressless.begin(), m_addressless.end(), name);
    if (it != m_addressless.end())
        m_addressless.erase(it);
}

void NmeaDeviceInfoMap::boundAddressless()
{
    // With 65 entries the oldest goes and 64 stay. A NAME's device may meanwhile have been removed
    // or have an address again; then only the queue entry is dropped and the device, if any, is
    // kept.
    while (m_addressless.size() > kAddresslessDevices) {
        const std::uint64_t name = m_addressless.front();
        m_addressless.pop_front();
        const auto it = m_devices.find(name);
        if (it != m_devices.end() && it->second->sourceAddress() >= kNoSourceAddress && !it->second->isLocalDevice()) {
            m_devices.erase(it);
            m_changed = true;
        }
    }
}

void NmeaDeviceInfoMap::invalidateDevice(std::uint64_t name)
{
    const std::shared_ptr<NMEADeviceInfo> device = findByName(name);
    if (!device || device->isLocalDevice())
        return;
    // Stale product information is asked for again by a later tick while the address is valid;
    // configuration follows once the product information is valid again.
    device->setProductInfoState(ITEM_STALE);
    device->setConfigInfoState(ITEM_STALE);
    m_changed = true;
}

void NmeaDeviceInfoMap::removeDevice(std::uint64_t name)
{
    const auto it = m_devices.find(name);
    if (it == m_devices.end())
        return;
    const std::uint8_t address = it->second->sourceAddress();
    // This reference keeps the record alive past the erase, so its pointer can still be compared
    // with the index slot. The erase has to come before unindexAddress, whose search would
    // otherwise put the removed device back.
    const std::shared_ptr<NMEADeviceInfo> removed = it->second;
    m_devices.erase(it);
    unindexAddress(address, removed.get());
    forgetAddressless(name);
    // The waiting requests of all devices are dropped, not just this one's. The claim request that
    // follows lets a device still on the bus at this address enter the table anew.
    m_pending.clear();
    m_pending.add(kMapAddressClaimPgn, address);
    m_changed = true;
}

bool NmeaDeviceInfoMap::removeAllButLocal()
{
    for (auto it = m_devices.begin(); it != m_devices.end();) {
        if (it->second->isLocalDevice())
            ++it;
        else
            it = m_devices.erase(it);
    }
    // The slots share ownership of the records, so without a rebuild the erased devices would live
    // on and still be found by address.
    rebuildAddressIndex();
    m_addressless.clear();
    m_pending.clear();
    // Sent to the global address, the request asks every device on the bus to claim again and so
    // refills the table. The result tells the caller whether it was queued.
    const bool queued = m_pending.add(kMapAddressClaimPgn, kGlobalAddress);
    m_changed = true;
    return queued;
}

NMEADeviceInfo* NmeaDeviceInfoMap::deviceAtIndex(std::size_t index)
{
    return deviceAt(index).get();
}

// The bare pointer does not keep the record alive: removeDevice, removeAllButLocal, clear or a
// later address claim can release it. Code that holds on to a device should use findByName.
NMEADeviceInfo* NmeaDeviceInfoMap::find(std::uint64_t name)
{
    return findByName(name).get();
}

void NmeaDeviceInfoMap::forEachPresent(const DeviceVisitor& visitor)
{
    for (const auto& [name, device] : m_devices)
        if (device->addressState() > ITEM_REFUSED)
            visitor(device);
}

void NmeaDeviceInfoMap::forEachKnown(const DeviceVisitor& visitor)
{
    for (const auto& [name, device] : m_devices)
        if (device->isKnown())
            visitor(device);
}

void NmeaDeviceInfoMap::forEachDevice(const DeviceVisitor& visitor) const
{
    for (const auto& [name, device] : m_devices)
        visitor(device);
}

std::shared_ptr<NMEADeviceInfo> NmeaDeviceInfoMap::deviceAt(std::size_t index) const
{
    // The empty result also marks the end of the table for callers that count upwards, as
    // findDeviceBySerial does.
    if (index >= m_devices.size())
        return {};
    return std::next(m_devices.begin(), static_cast<std::ptrdiff_t>(index))->second;
}

std::shared_ptr<NMEADeviceInfo> NmeaDeviceInfoMap::findByName(std::uint64_t name) const
{
    const auto it = m_devices.find(name);
    return it != m_devices.end() ? it->second : nullptr;
}

std::shared_ptr<NMEADeviceInfo> NmeaDeviceInfoMap::findByAddress(std::uint8_t address) const
{
    // The null and global addresses are not bus addresses: only IP devices and devices that
    // could not claim are there.
    if (address >= kNoSourceAddress)
        return scanAddress(address);
    const std::shared_ptr<NMEADeviceInfo>& slot = m_atAddress[address];
    // The slot is checked against the device's present address, so an entry whose device has moved
    // gives null instead of a device that is no longer there.
    return slot && slot->sourceAddress() == address ? slot : nullptr;
}

void NmeaDeviceInfoMap::tick()
{
    for (const auto& [name, device] : m_devices)
        if (device->tick(m_pending))
            m_changed = true;

    // The state moves on only if the queue accepts the request. When add returns false the
    // information still counts as missing, and the next tick tries again.
    for (const auto& [name, device] : m_devices)
        if (device->addressState() == ITEM_VALID && device->productInfoState() <= ITEM_STALE
            && m_pending.add(kMapProductInformationPgn, device->sourceAddress()))
            device->setProductInfoState(ITEM_REQUESTED);

    // Configuration waits for valid product information, so a device is not asked for both at
    // once.
    for (const auto& [name, device] : m_devices)
        if (device->addressState() == ITEM_VALID && device->productInfoState() == ITEM_VALID
            && device->configInfoState() <= ITEM_STALE
            && m_pending.add(kMapConfigurationInformationPgn, device->sourceAddress()))
            device->setConfigInfoState(ITEM_REQUESTED);

    // Snapshot maps have no requester; their devices are never asked.
    if (m_requester == nullptr)
        return;
    // One hardware request per device at a time: nothing else holds back a second one while
    // the first is still queued on the scheduler.
    for (const auto& [name, device] : m_devices) {
        const std::uint8_t config = device->configInfoState();
        const std::uint8_t hardware = device->hardwareInfoState();
        // A refused configuration does not hold up the hardware request, but one still outstanding
        // does.
        if (device->name().isMakerDevice() && device->addressState() == ITEM_VALID
            && device->productInfoState() == ITEM_VALID && (config == ITEM_VALID || config == ITEM_REFUSED)
            && hardware <= ITEM_STALE && hardware != ITEM_REQUESTED) {
            // The state is set before the call, so a result delivered while the call is still
            // running would not be overwritten with ITEM_REQUESTED.
            device->setHardwareInfoState(ITEM_REQUESTED);
            m_requester->requestHardwareInfo(name, device->sourceAddress(), this);
        }
    }
}

void NmeaDeviceInfoMap::setHardwareInfo(std::uint64_t name, const HardwareInfoReply& reply, std::int32_t result)
{
    // The device is looked up by NAME because it may have left the table between the request and
    // its result; such a late result is dropped.
    const std::shared_ptr<NMEADeviceInfo> device = findByName(name);
    if (!device)
        return;
    if (result == 0 && answeredByAnotherUnit(*device, reply)) {
        // None of the reply is stored. Marking the hardware information stale leaves it open to be
        // asked for again, and the device then loses its address to the unit that really answered.
        device->setHardwareInfoState(ITEM_STALE);
        if (device->sourceAddress() < kNoSourceAddress)
            anotherUnitAt(device->sourceAddress(), device);
        m_changed = true;
        return;
    }
    if (result == 0) {
        device->setHardwareInfo(reply);
        // A reply that carries a device error was not taken: the information is still missing.
        device->setHardwareInfoState(reply.errorCode == 0 ? ITEM_VALID : ITEM_REFUSED);
    } else {
        const NMEAname deviceName = device->name();
        if (deviceName.deviceClass() == kSilentDeviceClass && deviceName.deviceFunction() == kSilentDeviceFunction) {
            // The reply is copied so that its other fields are kept while the model (24),
            // sub-model (2) and error code are replaced. The state still becomes ITEM_REFUSED
            // below, since the command itself failed.
            HardwareInfoReply known = reply;
            known.modelId = kSilentDeviceModel;
            known.subModelId = kSilentDeviceSubModel;
            known.errorCode = 0; // what the device is, not what the failed command said
            device->setHardwareInfo(known);
        }
        device->setHardwareInfoState(ITEM_REFUSED);
    }
    m_changed = true;
}

void NmeaDeviceInfoMap::onMessage(const N2KMsg& message)
{
    const std::uint32_t pgn = message.pgn();
    const std::uint8_t source = message.source;
    // Any message of the requested PGN from the requested device answers the request.
    m_pending.remove(pgn, source);

    switch (pgn) {
    case kIsoAcknowledgementPgn: {
        // Zero means the acknowledgement refuses nothing, so no device is looked up. Refusals of
        // PGNs other than the two below leave the records as they are.
        const std::uint32_t refused = message.rejectedPgn();
        const std::shared_ptr<NMEADeviceInfo> device = refused != 0 ? findByAddress(source) : nullptr;
        if (device && refused == kMapProductInformationPgn)
            device->setProductInfoState(ITEM_REFUSED);
        else if (device && refused == kMapConfigurationInformationPgn)
            device->setConfigInfoState(ITEM_REFUSED);
        break;
    }
    case kMapAddressClaimPgn:
        onAddressClaim(message);
        break;
    case kMapProductInformationPgn: {
        const std::shared_ptr<NMEADeviceInfo> device = findByAddress(source);
        // A row keeps to one unit's answers: another unit's is not taken, and the device is asked
        // again as its request ages.
        if (device && device->namesAnotherUnit(message))
            anotherUnitAt(source, device);
        else if (device && !heldByAnotherUnit(*device, message) && device->setProductInfo(message))
            m_changed = true;
        break;
    }
    case kMapConfigurationInformationPgn: {
        const std::shared_ptr<NMEADeviceInfo> device = findByAddress(source);
        if (device && device->setConfigurationInfo(message))
            m_changed = true;
        break;
    }
    case kEngineDynamicPgn: {
        const std::shared_ptr<NMEADeviceInfo> device = findByAddress(source);
        if (!device)
            return;
        device->updateEngineHours(message);
        break;
    }
    default:
        // Any other PGN just shows that its sender is there. The program's own address is
        // refreshed along with it; until setOwnAddress is called that is the null address, which
        // touchAddress skips.
        touchAddress(source);
        touchAddress(m_ownAddress);
        break;
    }

    // This check is driven by arriving messages, not by tick, and the interval keeps a busy bus
    // from walking the whole table for each one.
    if (ticksSince(m_parametersChecked) >= kParameterCheckTicks) {
        m_parametersChecked = tickCount();
        for (const auto& [name, device] : m_devices)
            device->checkParameters();
    }
}

void NmeaDeviceInfoMap::onAddressClaim(const N2KMsg& message)
{
    if (message.length() < 8)
        return; // not a NAME
    const std::uint8_t source = message.source;
    const NMEAname name(claimedName(message));
    std::shared_ptr<NMEADeviceInfo> device = findByName(name.name());

    // Whoever else held the address has lost it. The attached gateway keeps its own.
    if (source < kNoSourceAddress) {
        const std::shared_ptr<NMEADeviceInfo> holder = findByAddress(source);
        // A repeated claim by the device already there takes nothing away. For another holder,
        // leaveAddress must come first, because takeAddressFrom searches the table for whoever is
        // still at the address.
        if (holder && holder != device && !holder->isLocalDevice()) {
            holder->leaveAddress();
            takeAddressFrom(holder, source);
        }
    }

    if (!device) {
        device = std::make_shared<NMEADeviceInfo>(name, source, true, true, false);
        insert(device);
        // A device first heard without a bus address joins the queue at once, so a stream of such
        // claims under new NAMEs stays within the limit.
        if (source >= kNoSourceAddress)
            m_addressless.push_back(name.name());
        m_changed = true;
    } else {
        device->reopenUnit();
        // Noted before either branch can change it, as the index is still filed under the old
        // address.
        const std::uint8_t before = device->sourceAddress();
        if (device->addressState() == ITEM_NONE && device->isN2kDevice() && source < kNoSourceAddress) {
            // Back on the bus after losing its address (or after failing to claim one).
            device->confirmName(name);
            device->setSourceAddress(source, true);
            m_changed = true;
        } else if (device->onAddressClaim(source, name)) {
            m_changed = true;
        }
        const std::uint8_t after = device->sourceAddress();
        // For a device moving from 35 to 40, slot 35 is searched for anyone else still there and
        // slot 40 is offered the device. Its queue entry goes or is added according to whether the
        // new address is a bus address.
        if (after != before) {
            unindexAddress(before, device.get());
            indexAddress(device);
            if (after < kNoSourceAddress)
                forgetAddressless(name.name());
            else if (!device->isLocalDevice())
                m_addressless.push_back(name.name());
        }
    }
    // Done last, because one claim can queue two NAMEs: the ousted holder's and the claimer's own.
    boundAddressless();
}

bool NmeaDeviceInfoMap::heldByAnotherUnit(const NMEADeviceInfo& device, const N2KMsg& productInformation) const
{
    NMEAProductInfo offered;
    // Without a serial code, two units of the same model could not be told apart, so such an
    // answer is not held against the device.
    if (!offered.setFromMessage(productInformation) || offered.modelSerialCode().empty())
        return false;
    const NMEAname unit = device.name();
    for (const auto& [name, other] : m_devices) {
        const NMEAname otherName = other->name();
        // Two NAMEs can belong to one unit, for example after its device instance was changed. The
        // record under the old NAME then holds the same product information and must not block the
        // new one.
        const bool sameUnit = otherName.manufacturerCode() == unit.manufacturerCode()
            && otherName.uniqueNumber() == unit.uniqueNumber();
        if (sameUnit || other->sourceAddress() < kNoSourceAddress)
            continue;
        const NMEAProductInfo held = other->productInfo();
        // All three have to agree, since different products may carry the same serial code.
        if (held.modelSerialCode() == offered.modelSerialCode() && held.productCode() == offered.productCode()
            && held.modelId() == offered.modelId())
            return true;
    }
    return false;
}

// Call only after the holder has given up the address. The holder must be the caller's own
// pointer, not a reference to the index slot: unindexAddress rewrites that slot, and the holder is
// used again afterwards.
void NmeaDeviceInfoMap::takeAddressFrom(const std::shared_ptr<NMEADeviceInfo>& holder, std::uint8_t address)
{
    unindexAddress(address, holder.get());
    // IP devices stay out of the queue, so the limit on devices without an address never removes
    // them.
    if (holder->isN2kDevice())
        m_addressless.push_back(holder->nameValue());
    m_changed = true;
}

void NmeaDeviceInfoMap::anotherUnitAt(std::uint8_t address, const std::shared_ptr<NMEADeviceInfo>& holder)
{
    if (holder->isLocalDevice())
        return;
    // The address is given up first, then index and queue follow, and last the unit now answering
    // is asked to claim. Until that claim arrives, the address may have no device in the table.
    holder->leaveAddressToAnotherUnit();
    takeAddressFrom(holder, address);
    boundAddressless();
    m_pending.add(kMapAddressClaimPgn, address);
}

// A sender not yet known is asked to claim its address. The null address is never asked: no
// request can reach it.
void NmeaDeviceInfoMap::touchAddress(std::uint8_t address)
{
    if (address == kNoSourceAddress)
        return;
    const std::shared_ptr<NMEADeviceInfo> device = findByAddress(address);
    if (device)
        device->touch();
    else
        m_pending.add(kMapAddressClaimPgn, address);
}

std::string NmeaDeviceInfoMap::loadText() const
{
    std::uint32_t units = 0;
    int counted = 0;
    for (const auto& [name, device] : m_devices) {
        const std::uint8_t load = device->productInfo().loadEquivalency();
        // Devices with an unknown load are left out of both the sum and the count. Loads of 1, 3
        // and unknown give "200 mA Max. (from 2 devices) ".
        if (load == kUnknownLoad)
            continue;
        units += load;
        ++counted;
    }
    return formatString("%d mA Max. (from %d %s) ", static_cast<int>(units * kMilliampsPerLoadUnit), counted,
        counted == 1 ? "device" : "devices");
}

void findDeviceBySerial(std::uint32_t serial, const NmeaDeviceInfoMap& map, std::shared_ptr<NMEADeviceInfo>& out)
{
    // Cleared first, so the caller gets null, not an earlier result, when nothing matches.
    out.reset();
    for (std::size_t i = 0;; ++i) {
        std::shared_ptr<NMEADeviceInfo> device = map.deviceAt(i);
        if (!device)
            return;
        // An empty optional equals no number, so a search for 0 does not match devices without a
        // serial number. Comparing in 64 bits keeps an oversized code from matching by truncation.
        if (leadingSerialNumber(device->productInfo().modelSerialCode()) == std::uint64_t { serial }) {
            out = device;
            return;
        }
    }
}

} // namespace QuorKitLib
