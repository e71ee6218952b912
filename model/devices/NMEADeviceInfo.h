#pragma once
#include "model/devices/DeviceParameter.h"
#include "model/devices/IdentityRecords.h"
#include "model/devices/NMEAProductInfo.h"
#include "model/devices/NMEAname.h"
#include "model/devices/QuorHardwareInfo.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class N2KMsg;

namespace QuorKitLib {

class PendingRequests;

// Item states of a device record. The address uses 0, 1, 4, 5 and 6; product, configuration
// and hardware information use 0, 1, 3, 4 and 5.
enum DeviceItemState_e : std::uint8_t {
    ITEM_NONE = 0, // no address / never asked for
    ITEM_REQUESTED = 1, // address newly claimed / request queued
    ITEM_REFUSED = 3, // negative acknowledgement or failed command
    ITEM_STALE = 4, // address lost / must be asked for again
    ITEM_VALID = 5, // address present / information valid
    ITEM_CLAIM_REQUESTED = 6, // silent for a while: an address claim has been asked for
};

inline constexpr std::uint8_t kNoSourceAddress = 254;

// Everything known about one device: NAME and bus address, product information, configuration
// texts, the maker's hardware information and engine-hours parameters, each with a state and a
// stamp that say when to ask for it again. Records are shared between the runtime's worker,
// which updates them, and the program's tables, which read them; every operation takes the
// record's own lock, and readers that need several values at once take a copy.
class NMEADeviceInfo {
public:
    NMEADeviceInfo(
        const NMEAname& name, std::uint8_t sourceAddress, bool isN2kDevice, bool configurable, bool isLocalDevice);
    NMEADeviceInfo(const NMEADeviceInfo& other);
    NMEADeviceInfo& operator=(const NMEADeviceInfo& other);

    NMEAname name() const;
    std::uint64_t nameValue() const;
    std::uint8_t sourceAddress() const;
    std::string ipAddress() const;
    NMEAProductInfo productInfo() const;
    QuorHardwareInfo hardwareInfo() const;
    // Index 0-2; any other index gives the empty text.
    std::string configText(std::size_t index) const;
    std::string networkName() const;
    std::string networkDetail() const;
    bool isN2kDevice() const;
    bool isLocalDevice() const;
    bool isConfigurable() const;
    // The P-code enable the gateway keeps for its port 1 (0 disabled, 1 enabled), as the gateway
    // itself gave it (as it was found, in a read, by taking a setting sent) while the program's
    // link to it lasted, for a read that gets the session state the program put it in since;
    // -1 where it gave none.
    int storedPortPCode() const;
    void setStoredPortPCode(int enable);

    std::uint8_t addressState() const;
    std::uint8_t nameState() const;
    std::uint8_t productInfoState() const;
    std::uint8_t configInfoState() const;
    std::uint8_t hardwareInfoState() const;
    std::uint32_t lastHeard() const;
    std::uint32_t addressStamp() const;
    std::uint32_t productStamp() const;
    std::uint32_t configStamp() const;

    // The product and hardware setters set the information object's own state as well.
    void setProductInfoState(std::uint8_t state);
    void setConfigInfoState(std::uint8_t state);
    void setAddressState(std::uint8_t state);
    void setNameState(std::uint8_t state);
    void setHardwareInfoState(std::uint8_t state);
    void setIpAddress(const std::string& address);
    void setNetworkName(const std::string& text);
    void setNetworkDetail(const std::string& text);
    void touch();

    // The NAME in decimal, then ",N2K" for a device on the bus, nothing for the attached
    // gateway and ",IPV4" for an IP device. Device lists, menus and routes name devices by it.
    std::string key() const;
    std::string displayName() const;
    std::string modelAndSerial() const;
    bool isComplete() const;
    bool isKnown() const;

    // Whether a Product Information message names another unit (another serial code or product
    // code) than the one whose product information the record holds. A record that holds none,
    // or whose NAME was claimed since it took its last, names no unit yet: the unit claiming the
    // NAME is the record's, whatever it says of itself.
    bool namesAnotherUnit(const N2KMsg& productInformation) const;
    // An address claim of the record's NAME was heard: the unit that claims it is the record's.
    void reopenUnit();

    // Updates; true when something a viewer shows has changed.
    bool setSourceAddress(std::uint8_t address, bool claimed);
    void confirmName(const NMEAname& name);
    bool onAddressClaim(std::uint8_t address, const NMEAname& name);
    // Another device has claimed this one's address: it has none until it claims again.
    void leaveAddress();
    // Another unit answers at this one's address: it has none until it claims again, and what it
    // said of itself is asked for anew then.
    void leaveAddressToAnotherUnit();
    bool setProductInfo(const N2KMsg& message);
    // From the runtime's product-information record (the attached gateway, IP devices); the
    // record's states are left to its creator.
    void setProductInfo(ProductInfoRecord& record);
    bool setConfigurationInfo(const N2KMsg& message);
    void setConfigurationInfo(const ConfigInfoRecord& record);
    // A reply that carries a device error is not taken: it holds no hardware description.
    void setHardwareInfo(const HardwareInfoReply& reply);
    void updateEngineHours(const N2KMsg& message);
    void checkParameters();
    bool tick(PendingRequests& pending);

    bool parametersChanged() const;
    void setParametersChanged(bool changed);
    std::size_t parameterCount() const;
    // Runs use on the parameter at index under the record's lock; false when there is none.
    bool withParameter(std::size_t index, const std::function<void(DeviceParameter&)>& use);

private:
    void setProductInfoStateLocked(std::uint8_t state);
    void setHardwareInfoStateLocked(std::uint8_t state);
    bool setSourceAddressLocked(std::uint8_t address, bool claimed);

    struct Fields {
        std::uint8_t addressState = ITEM_NONE;
        std::uint8_t nameState = ITEM_VALID;
        std::uint8_t productInfoState = ITEM_NONE;
        std::uint8_t configInfoState = ITEM_NONE;
        std::uint8_t hardwareInfoState = ITEM_NONE;
        std::uint32_t lastHeard = 0;
        std::uint32_t addressStamp = 0;
        std::uint32_t nameStamp = 0;
        std::uint32_t productStamp = 0;
        std::uint32_t configStamp = 0;
        std::uint32_t hardwareStamp = 0;
        std::string networkName = "NMEA2000";
        std::string networkDetail;
        NMEAname name;
        std::uint8_t sourceAddress = kNoSourceAddress;
        std::string ipAddress;
        NMEAProductInfo productInfo;
        std::array<std::string, 3> configTexts;
        QuorHardwareInfo hardwareInfo;
        std::vector<std::shared_ptr<DeviceParameter>> parameters;
        bool isN2kDevice = false;
        bool configurable = false;
        bool isLocalDevice = false;
        bool parametersChanged = false;
        int storedPortPCode = -1;
        // Takes the product information of whichever unit gives it (see namesAnotherUnit).
        bool unitOpen = true;
    };

    mutable std::recursive_mutex m_lock;
    Fields m_f;
};

} // namespace QuorKitLib
