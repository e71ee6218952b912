/*
 * Keeps what is known of one device: its NAME, address, product, configuration and hardware
 * information and engine hours, with states and time stamps beside them. Messages and command
 * replies enter through the set, claim and update methods, which refresh those states and stamps.
 * tick() then moves the address state on by the time gone by and queues a claim request when a
 * device falls quiet. The fields sit together in m_f behind one recursive lock, which the public
 * methods take and which the helpers ending in Locked expect to be held already.
 */
#include "model/devices/NMEADeviceInfo.h"

#include "common/ticks/TickCounter.h"
#include "model/devices/PendingRequests.h"
#include "model/messages/N2KMsg.h"
#include "standards/tables/LibN2K.h"

#include <algorithm>
#include <cstring>

namespace QuorKitLib {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

constexpr std::uint32_t kAddressClaimPgn = 60928;
constexpr std::uint32_t kConfigurationInformationPgn = 126998;
// tick() tests these three with a plain greater-than, so the steps fall at 250, 55000 and 60000
// ticks. A silent device thus has some 5000 ticks to answer the claim request before it counts as
// lost.
constexpr std::uint32_t kClaimSettledTicks = 249;
constexpr std::uint32_t kClaimRequestTicks = 54999;
constexpr std::uint32_t kLostTicks = 59999;
constexpr std::uint8_t kAsciiEncoding = 1;

std::string boundedText(const char* text, std::size_t size)
{
    // Stops at the field's end when the text fills it without a terminator.
    return std::string(text, strnlen(text, size));
}

} // namespace

NMEADeviceInfo::NMEADeviceInfo(
    const NMEAname& name, std::uint8_t sourceAddress, bool isN2kDevice, bool configurable, bool isLocalDevice)
{
    const std::uint32_t now = tickCount();
    m_f.lastHeard = m_f.addressStamp = m_f.nameStamp = now;
    m_f.productStamp = m_f.configStamp = m_f.hardwareStamp = now;
    m_f.name.assign(name);
    m_f.name.setN2kVersion(-1);
    m_f.isN2kDevice = isN2kDevice;
    m_f.configurable = configurable;
    m_f.isLocalDevice = isLocalDevice;
    if (sourceAddress != kNoSourceAddress) {
        m_f.sourceAddress = sourceAddress;
        // A claimed bus address first has to settle in tick(); a device that is not on the NMEA
        // 2000 bus skips that step and is valid at once.
        m_f.addressState = isN2kDevice ? ITEM_REQUESTED : ITEM_VALID;
    }
}

// Copies the fields but not the lock. The parameter list holds shared pointers, so both records go
// on referring to the same DeviceParameter objects.
NMEADeviceInfo::NMEADeviceInfo(const NMEADeviceInfo& other)
{
    Lock lock(other.m_lock);
    m_f = other.m_f;
}

NMEADeviceInfo& NMEADeviceInfo::operator=(const NMEADeviceInfo& other)
{
    if (this == &other)
        return *this;
    // The fields pass through a local so that the two locks are not held together; otherwise two
    // threads assigning a to b and b to a could block each other for good.
    Fields copy;
    {
        Lock lock(other.m_lock);
        copy = other.m_f;
    }
    Lock lock(m_lock);
    m_f = std::move(copy);
    return *this;
}

NMEAname NMEADeviceInfo::name() const
{
    Lock lock(m_lock);
    return m_f.name;
}

std::uint64_t NMEADeviceInfo::nameValue() const
{
    Lock lock(m_lock);
    return m_f.name.name();
}

std::uint8_t NMEADeviceInfo::sourceAddress() const
{
    Lock lock(m_lock);
    return m_f.sourceAddress;
}

std::string NMEADeviceInfo::ipAddress() const
{
    Lock lock(m_lock);
    return m_f.ipAddress;
}

NMEAProductInfo NMEADeviceInfo::productInfo() const
{
    Lock lock(m_lock);
    return m_f.productInfo;
}

QuorHardwareInfo NMEADeviceInfo::hardwareInfo() const
{
    Lock lock(m_lock);
    return m_f.hardwareInfo;
}

std::string NMEADeviceInfo::configText(std::size_t index) const
{
    Lock lock(m_lock);
    return index < m_f.configTexts.size() ? m_f.configTexts[index] : std::string();
}

std::string NMEADeviceInfo::networkName() const
{
    Lock lock(m_lock);
    return m_f.networkName;
}

std::string NMEADeviceInfo::networkDetail() const
{
    Lock lock(m_lock);
    return m_f.networkDetail;
}

bool NMEADeviceInfo::isN2kDevice() const
{
    Lock lock(m_lock);
    return m_f.isN2kDevice;
}

bool NMEADeviceInfo::isLocalDevice() const
{
    Lock lock(m_lock);
    return m_f.isLocalDevice;
}

int NMEADeviceInfo::storedPortPCode() const
{
    Lock lock(m_lock);
    return m_f.storedPortPCode;
}

void NMEADeviceInfo::setStoredPortPCode(int enable)
{
    Lock lock(m_lock);
    m_f.storedPortPCode = enable;
}

bool NMEADeviceInfo::isConfigurable() const
{
    Lock lock(m_lock);
    return m_f.configurable;
}

std::uint8_t NMEADeviceInfo::addressState() const
{
    Lock lock(m_lock);
    return m_f.addressState;
}

std::uint8_t NMEADeviceInfo::nameState() const
{
    Lock lock(m_lock);
    return m_f.nameState;
}

std::uint8_t NMEADeviceInfo::productInfoState() const
{
    Lock lock(m_lock);
    return m_f.productInfoState;
}

std::uint8_t NMEADeviceInfo::configInfoState() const
{
    Lock lock(m_lock);
    return m_f.configInfoState;
}

std::uint8_t NMEADeviceInfo::hardwareInfoState() const
{
    Lock lock(m_lock);
    return m_f.hardwareInfoState;
}

std::uint32_t NMEADeviceInfo::lastHeard() const
{
    Lock lock(m_lock);
    return m_f.lastHeard;
}

std::uint32_t NMEADeviceInfo::addressStamp() const
{
    Lock lock(m_lock);
    return m_f.addressStamp;
}

std::uint32_t NMEADeviceInfo::productStamp() const
{
    Lock lock(m_lock);
    return m_f.productStamp;
}

std::uint32_t NMEADeviceInfo::configStamp() const
{
    Lock lock(m_lock);
    return m_f.configStamp;
}

void NMEADeviceInfo::setProductInfoState(std::uint8_t state)
{
    Lock lock(m_lock);
    setProductInfoStateLocked(state);
}

// The product information carries a state of its own, and both are set here so that they agree.
void NMEADeviceInfo::setProductInfoStateLocked(std::uint8_t state)
{
    m_f.productInfoState = state;
    m_f.productInfo.setState(state);
}

void NMEADeviceInfo::setConfigInfoState(std::uint8_t state)
{
    Lock lock(m_lock);
    m_f.configInfoState = state;
}

void NMEADeviceInfo::setAddressState(std::uint8_t state)
{
    Lock lock(m_lock);
    m_f.addressState = state;
}

void NMEADeviceInfo::setNameState(std::uint8_t state)
{
    Lock lock(m_lock);
    m_f.nameState = state;
}

void NMEADeviceInfo::setHardwareInfoState(std::uint8_t state)
{
    Lock lock(m_lock);
    setHardwareInfoStateLocked(state);
}

void NMEADeviceInfo::setHardwareInfoStateLocked(std::uint8_t state)
{
    m_f.hardwareInfoState = state;
    m_f.hardwareInfo.setState(state);
}

void NMEADeviceInfo::setIpAddress(const std::string& address)
{
    Lock lock(m_lock);
    m_f.ipAddress = address;
}

void NMEADeviceInfo::setNetworkName(const std::string& text)
{
    Lock lock(m_lock);
    m_f.networkName = text;
}

void NMEADeviceInfo::setNetworkDetail(const std::string& text)
{
    Lock lock(m_lock);
    m_f.networkDetail = text;
}

// Outside ITEM_REQUESTED, tick() measures the silence from the later of this stamp and the address
// stamp, so a call here keeps the device from being lost.
void NMEADeviceInfo::touch()
{
    Lock lock(m_lock);
    m_f.lastHeard = tickCount();
}

// The decimal NAME with the kind of connection: 1234 becomes "1234,N2K" on the bus, "1234,IPV4"
// for a remote device off the bus and plain "1234" for a local one. The bus flag is tested first,
// so a local bus device also ends in ",N2K".
std::string NMEADeviceInfo::key() const
{
    Lock lock(m_lock);
    std::string text = std::to_string(m_f.name.name());
    if (m_f.isN2kDevice)
        text += ",N2K";
    else if (!m_f.isLocalDevice)
        text += ",IPV4";
    return text;
}

std::string NMEADeviceInfo::displayName() const
{
    Lock lock(m_lock);
    std::string text = m_f.name.manufacturerName() + " ";
    if (m_f.isN2kDevice) {
        const char* function = LibN2K_deviceFunctionName(static_cast<std::uint8_t>(m_f.name.deviceClass()),
            static_cast<std::uint8_t>(m_f.name.deviceFunction()), m_f.productInfo.n2kVersion());
        text += function != nullptr ? function : "";
    } else {
        text += m_f.productInfo.modelId();
    }
    return text + " (SID " + m_f.productInfo.modelSerialCode() + ")";
}

std::string NMEADeviceInfo::modelAndSerial() const
{
    Lock lock(m_lock);
    return m_f.productInfo.modelId() + " (SID " + m_f.productInfo.modelSerialCode() + ")";
}

bool NMEADeviceInfo::isComplete() const
{
    Lock lock(m_lock);
    return m_f.addressState == ITEM_VALID && m_f.nameState == ITEM_VALID && m_f.productInfoState == ITEM_VALID;
}

bool NMEADeviceInfo::isKnown() const
{
    Lock lock(m_lock);
    // Stale information is enough here. The test relies on the numeric order of the ITEM_ values,
    // so that order must hold when a state is added.
    return m_f.addressState >= ITEM_STALE && m_f.nameState >= ITEM_STALE && m_f.productInfoState >= ITEM_STALE;
}

bool NMEADeviceInfo::setSourceAddress(std::uint8_t address, bool claimed)
{
    Lock lock(m_lock);
    return setSourceAddressLocked(address, claimed);
}

bool NMEADeviceInfo::setSourceAddressLocked(std::uint8_t address, bool claimed)
{
    const std::uint32_t now = tickCount();
    // Stamped even when the address is unchanged, so a repeated claim counts as a sign of life
    // and, in ITEM_REQUESTED, starts the settling time anew.
    m_f.addressStamp = now;
    m_f.lastHeard = now;
    if (address == m_f.sourceAddress)
        return false;
    m_f.sourceAddress = address;
    m_f.addressState = claimed ? ITEM_REQUESTED : ITEM_VALID;
    return true;
}

void NMEADeviceInfo::leaveAddress()
{
    Lock lock(m_lock);
    m_f.sourceAddress = kNoSourceAddress;
    m_f.addressState = ITEM_NONE;
}

// Goes further than leaveAddress: the product, configuration and hardware information is marked
// stale as well, though the values themselves are kept.
void NMEADeviceInfo::leaveAddressToAnotherUnit()
{
    Lock lock(m_lock);
    m_f.sourceAddress = kNoSourceAddress;
    m_f.addressState = ITEM_NONE;
    setProductInfoStateLocked(ITEM_STALE);
    m_f.configInfoState = ITEM_STALE;
    setHardwareInfoStateLocked(ITEM_STALE);
}

// Tells whether product information comes from different hardware: another serial code or another
// product code is enough. The answer is false when there is nothing to compare: the message cannot
// be read, reopenUnit was called and no product information has been taken since, or the held
// information still has the format of an empty object.
bool NMEADeviceInfo::namesAnotherUnit(const N2KMsg& productInformation) const
{
    NMEAProductInfo offered;
    if (!offered.setFromMessage(productInformation))
        return false;
    Lock lock(m_lock);
    if (m_f.unitOpen || m_f.productInfo.format() == NMEAProductInfo().format())
        return false;
    return offered.modelSerialCode() != m_f.productInfo.modelSerialCode()
        || offered.productCode() != m_f.productInfo.productCode();
}

void NMEADeviceInfo::reopenUnit()
{
    Lock lock(m_lock);
    m_f.unitOpen = true;
}

void NMEADeviceInfo::confirmName(const NMEAname& name)
{
    Lock lock(m_lock);
    if (name.name() != m_f.name.name())
        return;
    m_f.nameState = ITEM_VALID;
    m_f.nameStamp = tickCount();
}

bool NMEADeviceInfo::onAddressClaim(std::uint8_t address, const NMEAname& name)
{
    Lock lock(m_lock);
    m_f.nameStamp = tickCount();
    bool changed = false;
    if (name.name() != m_f.name.name()) {
        m_f.name.assign(name);
        changed = true;
    }
    switch (m_f.addressState) {
    case ITEM_REQUESTED:
    case ITEM_VALID:
        // The call stands first because || would otherwise skip it, and its stamps, when the NAME
        // has changed.
        return setSourceAddressLocked(address, true) || changed;
    case ITEM_STALE:
        setSourceAddressLocked(address, true);
        // Set explicitly, since the call above leaves the state alone when a lost device returns
        // at its old address.
        m_f.addressState = ITEM_REQUESTED;
        return true;
    case ITEM_CLAIM_REQUESTED:
        if (setSourceAddressLocked(address, true)) {
            // It moved: what was learnt at the old address must be asked for again.
            m_f.addressState = ITEM_REQUESTED;
            setProductInfoStateLocked(ITEM_STALE);
            m_f.configInfoState = ITEM_STALE;
            setHardwareInfoStateLocked(ITEM_STALE);
            return true;
        }
        // The device answered from the address it had, so it is valid without a new settling time.
        m_f.addressState = ITEM_VALID;
        return changed;
    // In a state such as ITEM_NONE, after leaveAddress, the claim updates the NAME and its stamp
    // but sets no address.
    default:
        return changed;
    }
}

bool NMEADeviceInfo::setProductInfo(const N2KMsg& message)
{
    Lock lock(m_lock);
    if (!m_f.productInfo.setFromMessage(message))
        return false;
    m_f.unitOpen = false;
    setProductInfoStateLocked(ITEM_VALID);
    // A device running its bootloader names its hardware in the model version.
    if (m_f.hardwareInfoState != ITEM_VALID)
        m_f.hardwareInfo.setFromModelVersion(m_f.productInfo.modelVersion());
    // The cast turns 0xFFFF into -1, the value the constructor starts with, and leaves a version
    // such as 2100 as it is.
    m_f.name.setN2kVersion(static_cast<std::int16_t>(m_f.productInfo.n2kVersion()));
    m_f.productStamp = tickCount();
    return true;
}

// Unlike the message form, this leaves productInfoState and the hardware information as they are.
void NMEADeviceInfo::setProductInfo(ProductInfoRecord& record)
{
    Lock lock(m_lock);
    m_f.productInfo.setFromRecord(record);
    m_f.unitOpen = false;
    m_f.name.setN2kVersion(static_cast<std::int16_t>(m_f.productInfo.n2kVersion()));
    m_f.productStamp = tickCount();
}

// Each text is a length byte (counting itself and the encoding byte), an encoding byte and
// the characters. The walk never reads past the message: a length below 2 or a text running
// beyond the data ends it, and the texts after it keep what they held.
bool NMEADeviceInfo::setConfigurationInfo(const N2KMsg& message)
{
    if (message.pgn() != kConfigurationInformationPgn)
        return false;
    const LibN2KPGN_s* pgn = LibN2K_findPGN(kConfigurationInformationPgn);
    if (pgn == nullptr || pgn->firstField == nullptr)
        return false;
    Lock lock(m_lock);
    const std::uint8_t* data = message.data();
    const std::uint32_t length = message.length();
    std::uint32_t position = 0;
    bool taken = false;
    for (unsigned i = 0; i < pgn->fieldCount; ++i) {
        const LibN2KDD_s* dd = LibN2K_dd(pgn->firstField[i].ddIndex);
        if (dd == nullptr || dd->dataType != N2KDT_CH8OR16)
            continue;
        if (position + 2 > length)
            break;
        // Bytes 05 01 41 42 43 give a length of 5: three characters follow the two head bytes, and
        // the next text starts 5 bytes on.
        const std::uint32_t textLength = data[position];
        const std::uint8_t encoding = data[position + 1];
        if (textLength < 2 || position + textLength > length)
            break;
        // A text of length 2 or in another encoding is stored as empty and so replaces an older
        // one.
        std::string text;
        if (encoding == kAsciiEncoding && textLength != 2)
            LibN2K_appendFixedText(text, data + position + 2, textLength - 2);
        // i also counts the fields skipped above, so the slot of a text is its field's place in
        // the PGN.
        if (i < m_f.configTexts.size()) {
            m_f.configTexts[i] = text;
            taken = true;
        }
        position += textLength;
    }
    m_f.configInfoState = ITEM_VALID;
    m_f.configStamp = tickCount();
    return taken;
}

void NMEADeviceInfo::setConfigurationInfo(const ConfigInfoRecord& record)
{
    Lock lock(m_lock);
    m_f.configTexts[0] = boundedText(record.installation1, sizeof record.installation1);
    m_f.configTexts[1] = boundedText(record.installation2, sizeof record.installation2);
    m_f.configTexts[2] = boundedText(record.manufacturerInfo, sizeof record.manufacturerInfo);
}

void NMEADeviceInfo::setHardwareInfo(const HardwareInfoReply& reply)
{
    // A failed command leaves the earlier hardware information and its state in force.
    if (reply.errorCode != 0)
        return;
    Lock lock(m_lock);
    m_f.hardwareInfo.setFromReply(reply);
    setHardwareInfoStateLocked(ITEM_VALID);
}

void NMEADeviceInfo::updateEngineHours(const N2KMsg& message)
{
    constexpr std::uint32_t kHoursOffset = 11;
    if (message.length() < kHoursOffset + 4)
        return;
    const std::uint8_t* data = message.data();
    // The low byte comes first: 10 0E 00 00 is 0x0E10, 3600 seconds or one hour. Each byte is
    // widened before its shift, because a top byte of 0x80 or more would not fit an int.
    const std::uint32_t seconds = static_cast<std::uint32_t>(data[kHoursOffset])
        | static_cast<std::uint32_t>(data[kHoursOffset + 1]) << 8
        | static_cast<std::uint32_t>(data[kHoursOffset + 2]) << 16
        | static_cast<std::uint32_t>(data[kHoursOffset + 3]) << 24;
    // All ones means that no hours are reported; a value held from before stays.
    if (seconds == 0xFFFFFFFFu)
        return;
    // Parameters are found by this number as text, which keeps the hours of several engines apart.
    const std::string instance = std::to_string(data[0]);
    const std::string value = std::to_string(seconds);

    Lock lock(m_lock);
    bool matched = false;
    for (const std::shared_ptr<DeviceParameter>& parameter : m_f.parameters) {
        if (parameter->name() != instance)
            continue;
        matched = true;
        if (parameter->update(value))
            m_f.parametersChanged = true;
    }
    if (!matched) {
        m_f.parameters.push_back(std::make_shared<EngineTime>(m_f.name.uniqueNumber(), instance, value));
        m_f.parametersChanged = true;
    }
}

// The flag is raised here and not lowered when nothing went stale; it stays up until
// setParametersChanged(false).
void NMEADeviceInfo::checkParameters()
{
    Lock lock(m_lock);
    for (const std::shared_ptr<DeviceParameter>& parameter : m_f.parameters)
        if (parameter->checkStale())
            m_f.parametersChanged = true;
}

// Moves the address state on by at most one step. True tells the caller that the device settled,
// was lost or came back; the step to ITEM_CLAIM_REQUESTED returns false.
bool NMEADeviceInfo::tick(PendingRequests& pending)
{
    Lock lock(m_lock);
    // While a claim settles its own stamp alone counts, as other traffic would prolong the wait.
    // In the other states the more recent of the two stamps decides.
    std::uint32_t quiet = ticksSince(m_f.addressStamp);
    if (m_f.addressState != ITEM_REQUESTED)
        quiet = std::min(quiet, ticksSince(m_f.lastHeard));

    switch (m_f.addressState) {
    case ITEM_REQUESTED:
        if (quiet > kClaimSettledTicks) {
            m_f.addressState = ITEM_VALID;
            return true;
        }
        break;
    case ITEM_VALID:
        if (quiet > kClaimRequestTicks) {
            m_f.addressState = ITEM_CLAIM_REQUESTED;
            pending.add(kAddressClaimPgn, m_f.sourceAddress);
            return false;
        }
        break;
    case ITEM_CLAIM_REQUESTED:
        // The attached gateway is never lost.
        if (quiet > kLostTicks && !m_f.isLocalDevice) {
            m_f.addressState = ITEM_STALE;
            return true;
        }
        break;
    case ITEM_STALE:
        // A touch() is enough to bring a lost device back to valid, whereas a new claim sends it
        // through ITEM_REQUESTED.
        if (quiet <= kLostTicks) {
            m_f.addressState = ITEM_VALID;
            return true;
        }
        break;
    default:
        break;
    }
    m_f.productInfo.currentState();
    return false;
}

bool NMEADeviceInfo::parametersChanged() const
{
    Lock lock(m_lock);
    return m_f.parametersChanged;
}

void NMEADeviceInfo::setParametersChanged(bool changed)
{
    Lock lock(m_lock);
    m_f.parametersChanged = changed;
}

std::size_t NMEADeviceInfo::parameterCount() const
{
    Lock lock(m_lock);
    return m_f.parameters.size();
}

// Runs use under the lock, which is recursive, so use may call the record's own methods from the
// same thread. An exception from use passes on to the caller and the lock is released.
bool NMEADeviceInfo::withParameter(std::size_t index, const std::function<void(DeviceParameter&)>& use)
{
    Lock lock(m_lock);
    if (index >= m_f.parameters.size() || !m_f.parameters[index])
        return false;
    use(*m_f.parameters[index]);
    return true;
}

} // namespace QuorKitLib
