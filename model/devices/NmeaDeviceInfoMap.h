#pragma once
#include "model/devices/IdentityRecords.h"
#include "model/devices/NMEADeviceInfo.h"
#include "model/devices/PendingRequests.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

class N2KMsg;

namespace QuorKitLib {

class IHardwareInfoRequester;

using DeviceVisitor = std::function<void(const std::shared_ptr<NMEADeviceInfo>&)>;

class INmeaDeviceInfoMap {
public:
    virtual std::size_t count() = 0;
    // Empties the devices and the pending requests without marking a change.
    virtual void clear() = 0;
    // A shared copy of the record, unless its NAME is held already.
    virtual void add(const NMEADeviceInfo& device) = 0;
    // The record itself, unless its NAME is held already.
    virtual void insert(std::shared_ptr<NMEADeviceInfo> device) = 0;
    virtual void invalidateDevice(std::uint64_t name) = 0;
    virtual void removeDevice(std::uint64_t name) = 0;
    virtual bool removeAllButLocal() = 0;
    virtual NMEADeviceInfo* deviceAtIndex(std::size_t index) = 0;
    virtual NMEADeviceInfo* find(std::uint64_t name) = 0;
    // Devices whose address is present, lost or being re-claimed.
    virtual void forEachPresent(const DeviceVisitor& visitor) = 0;
    virtual void forEachKnown(const DeviceVisitor& visitor) = 0;
    virtual void tick() = 0;
    virtual void setOwnAddress(std::uint8_t address) = 0;
    virtual void setHardwareInfo(std::uint64_t name, const HardwareInfoReply& reply, std::int32_t result) = 0;
    virtual void onMessage(const N2KMsg& message) = 0;
    virtual ~INmeaDeviceInfoMap() = default;
};

// The known devices of one network, keyed and ordered by NAME. On the NMEA 2000 bus it drives
// discovery: devices are learnt from their address claims and then asked in turn for product,
// configuration and (the maker's devices) hardware information; devices that fall silent or
// move are noticed; ISO requests are queued and paced. Maps made without a requester only hold
// snapshot copies. The map holds no lock: its owner serialises every call.
//
// The bus can hold at most one device per address: a claim of an address by a new NAME takes
// it from the device there, which then has no address. So does an answer from the address that
// names another unit than the device there (its product information, or the serial number its
// hardware information reply carries): a lead or a bus connector moved puts another unit at the
// address without a claim the program hears, and what that unit says of itself is never taken
// into another's record; its claim is asked for, and brings it in under its own NAME. The
// attached gateway keeps its address, and takes nothing of another unit. Bus devices without an
// address are kept for when they come back, but only the kAddresslessDevices most recent ones,
// so the table stays bounded whatever the claims say. Addresses are looked up in an index, and
// engine parameters age at most every kParameterCheckTicks, so the work per message does not
// grow with the table.
class NmeaDeviceInfoMap : public INmeaDeviceInfoMap {
public:
    static constexpr std::size_t kAddresslessDevices = 64;
    static constexpr std::uint32_t kParameterCheckTicks = 100;

    explicit NmeaDeviceInfoMap(IHardwareInfoRequester* requester = nullptr);
    NmeaDeviceInfoMap(const NmeaDeviceInfoMap&) = delete;
    NmeaDeviceInfoMap& operator=(const NmeaDeviceInfoMap&) = delete;

    std::size_t count() override;
    void clear() override;
    void add(const NMEADeviceInfo& device) override;
    void insert(std::shared_ptr<NMEADeviceInfo> device) override;
    void invalidateDevice(std::uint64_t name) override;
    void removeDevice(std::uint64_t name) override;
    bool removeAllButLocal() override;
    NMEADeviceInfo* deviceAtIndex(std::size_t index) override;
    NMEADeviceInfo* find(std::uint64_t name) override;
    void forEachPresent(const DeviceVisitor& visitor) override;
    void forEachKnown(const DeviceVisitor& visitor) override;
    void tick() override;
    void setOwnAddress(std::uint8_t address) override { m_ownAddress = address; }
    void setHardwareInfo(std::uint64_t name, const HardwareInfoReply& reply, std::int32_t result) override;
    void onMessage(const N2KMsg& message) override;
    ~NmeaDeviceInfoMap() override = default;

    // The device at that place in NAME order, reached by stepping from the first: a walk of the
    // map by index costs the square of its size, where forEachDevice goes over it once.
    std::shared_ptr<NMEADeviceInfo> deviceAt(std::size_t index) const;
    // Every device, in NAME order.
    void forEachDevice(const DeviceVisitor& visitor) const;
    std::shared_ptr<NMEADeviceInfo> findByName(std::uint64_t name) const;
    // The device at that address; the first in NAME order when several say they are there.
    std::shared_ptr<NMEADeviceInfo> findByAddress(std::uint8_t address) const;
    // "<mA> mA Max. (from <n> device(s)) " over the devices whose load is known.
    std::string loadText() const;
    // Call after each tick: sends at most one queued request.
    void sendPendingRequests(IIsoRequester& sender) { m_pending.sendNext(sender); }

    PendingRequests& pendingRequests() { return m_pending; }
    std::uint8_t ownAddress() const { return m_ownAddress; }
    bool changed() const { return m_changed; }
    void setChanged(bool changed) { m_changed = changed; }

private:
    void touchAddress(std::uint8_t address);
    void onAddressClaim(const N2KMsg& message);
    // The holder of address no longer has it (another claimed it, or another unit answers there).
    void takeAddressFrom(const std::shared_ptr<NMEADeviceInfo>& holder, std::uint8_t address);
    // Another unit than the device there answers at the address: it is asked who it is.
    void anotherUnitAt(std::uint8_t address, const std::shared_ptr<NMEADeviceInfo>& holder);
    // The product information is what another unit the table lists without an address (another
    // manufacturer's code or unique number in its NAME: one that lost its address) holds as its
    // own: that unit's answer, still on its way or from the bus a lead left, not one of the device
    // that holds the address now.
    bool heldByAnotherUnit(const NMEADeviceInfo& device, const N2KMsg& productInformation) const;
    // The lowest NAME at the address, searched through the table.
    std::shared_ptr<NMEADeviceInfo> scanAddress(std::uint8_t address) const;
    void indexAddress(const std::shared_ptr<NMEADeviceInfo>& device);
    // After device left address: the index names whoever else is still there.
    void unindexAddress(std::uint8_t address, const NMEADeviceInfo* device);
    void rebuildAddressIndex();
    void forgetAddressless(std::uint64_t name);
    // Drops the oldest bus devices without an address beyond kAddresslessDevices.
    void boundAddressless();

    std::uint8_t m_ownAddress = kNoSourceAddress;
    std::map<std::uint64_t, std::shared_ptr<NMEADeviceInfo>> m_devices;
    // Bus addresses 0-253 to the device there.
    std::array<std::shared_ptr<NMEADeviceInfo>, kNoSourceAddress> m_atAddress;
    // NAMEs of bus devices that have no address, oldest first.
    std::deque<std::uint64_t> m_addressless;
    std::uint32_t m_parametersChecked = 0;
    bool m_changed = true;
    PendingRequests m_pending;
    IHardwareInfoRequester* m_requester; // not owned
};

// The first device of the map whose product information's serial code reads as serial: its
// leading decimal digits, the whole unsigned 32-bit range (3000000000 is a serial number).
void findDeviceBySerial(std::uint32_t serial, const NmeaDeviceInfoMap& map, std::shared_ptr<NMEADeviceInfo>& out);

} // namespace QuorKitLib
