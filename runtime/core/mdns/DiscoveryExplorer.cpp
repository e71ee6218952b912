/*
 * Collects the mDNS records that arrive from each sender into one instance per sender address and
 * asks for the next missing record until the service is complete. The record callbacks only note
 * what a datagram held; onMessageDone then decides, once per datagram, whether to query further or
 * to report. tick sends the service query and ages the instances. TXT strings go their own way:
 * they are decoded into a device and reported at once. The mutex guards the instances and is
 * released before the client or observer is called.
 */
#include "runtime/core/mdns/DiscoveryExplorer.h"

#include "common/support/ByteZoz.h"
#include "common/ticks/TickCounter.h"
#include "model/devices/IdentityRecords.h"
#include "model/devices/NMEADeviceInfo.h"
#include "model/devices/NMEAname.h"
#include "runtime/protocol/codec/BemMessage.h"
#include "runtime/protocol/codec/IdentityPayloads.h"
#include "runtime/protocol/codec/MaintenancePayloads.h"

#include <cstring>

namespace Discovery {

using namespace QuorKitLib;

namespace {

int parsePort(const std::string& text)
{
    int port = 0;
    for (char c : text) {
        // The bound is tested before the next digit is taken, so the int cannot overflow: the
        // largest result is 65535 * 10 + 9 = 655359. Text without a leading digit gives 0.
        if (c < '0' || c > '9' || port > 65535)
            break;
        port = port * 10 + (c - '0');
    }
    return port;
}

template <std::size_t N> void copyText(char (&to)[N], const char* from, std::size_t fromSize)
{
    const std::size_t n = std::min(N - 1, fromSize);
    std::memcpy(to, from, n);
    to[n] = 0;
}

// The configuration texts of the record with one of them replaced.
void setConfigurationText(NMEADeviceInfo& device, int which, const char* text, std::size_t length)
{
    ConfigInfoRecord record {};
    char* fields[3] = { record.installation1, record.installation2, record.manufacturerInfo };
    for (int i = 0; i < 3; ++i) {
        // The device takes the whole record, so its present texts are carried over. Copying one
        // byte less than the field leaves the initial zero at its end.
        const std::string current = device.configText(i);
        std::strncpy(fields[i], current.c_str(), kConfigInfoTextBytes - 1);
    }
    char* field = fields[which - 1];
    // Without the clearing, a shorter text would keep the tail of the old one: AB over HELLO would
    // read ABLLO.
    std::memset(field, 0, kConfigInfoTextBytes);
    std::memcpy(field, text, std::min(length, kConfigInfoTextBytes - 1));
    device.setConfigurationInfo(record);
}

// The message ID in the response header picks the decoder. A string that fails to decode, or whose
// ID has no case here, leaves the device as it was.
void applyTextString(NMEADeviceInfo& device, const std::string& sender, const std::string& text)
{
    ByteZoz message {};
    byteZozInitView(&message, text.data(), text.size());
    BemHeader header {};
    if (bem_decodeResponseHeader(&message, &header) != 0)
        return;
    switch (header.messageId) {
    case 0xA010: {
        HardwareInfoResult result {};
        if (bem_decodeHardwareInfo(&message, &result) == 0) {
            // The device model keeps the decoder's record byte for byte.
            static_assert(sizeof(HardwareInfoResult) == sizeof(QuorKitLib::HardwareInfoReply));
            // The assertion compares sizes only; the field order of the two structures has to
            // agree as well.
            QuorKitLib::HardwareInfoReply reply;
            std::memcpy(&reply, &result, sizeof reply);
            device.setHardwareInfo(reply);
        }
        break;
    }
    case 0xA041: {
        ProductInfoResult result {};
        if (bem_decodeProductInfo(&message, &result) == 0) {
            QuorKitLib::ProductInfoRecord record {};
            record.format = static_cast<std::int32_t>(result.info.format);
            record.n2kVersion = result.info.n2kVersion;
            record.productCode = result.info.productCode;
            record.certificationLevel = result.info.certificationLevel;
            record.loadEquivalency = result.info.loadEquivalency;
            copyText(record.modelId, result.info.modelId, sizeof result.info.modelId);
            copyText(record.softwareVersion, result.info.softwareVersion, sizeof result.info.softwareVersion);
            copyText(record.modelVersion, result.info.modelVersion, sizeof result.info.modelVersion);
            copyText(record.modelSerialCode, result.info.modelSerialCode, sizeof result.info.modelSerialCode);
            device.setProductInfo(record);
        }
        break;
    }
    case 0xA042: {
        CanConfigResult result {};
        if (bem_decodeCanConfig(&message, &result) == 0) {
            std::uint64_t name = 0;
            // The least significant byte comes first, so the loop starts at the last one: 01 02
            // and six zeros give 0x0201.
            for (int i = 7; i >= 0; --i)
                name = name << 8 | result.name[i];
            // The record is the sender's own: its address is where the answer came from, never
            // an address named inside the record.
            device.setIpAddress(sender);
            device.setSourceAddress(255, true);
            device.onAddressClaim(255, NMEAname(name));
            device.confirmName(NMEAname(name));
        }
        break;
    }
    case 0xA043:
    case 0xA044:
    case 0xA045: {
        CanInfoFieldResult result {};
        // The IDs become field numbers counted from 1: 0xA043 gives 1 (installation1), 0xA045
        // gives 3 (manufacturerInfo).
        if (bem_decodeCanInfoField(&message, &result) == 0)
            setConfigurationText(device, static_cast<int>(header.messageId - 0xA042), result.text, result.textLength);
        break;
    }
    default:
        break;
    }
}

} // namespace

int ServiceInstance::remainingSeconds(std::uint64_t nowMs) const
{
    // By unsigned difference, as the process tick is compared: it wraps.
    const std::uint32_t elapsed = static_cast<std::uint32_t>(nowMs - createdMs);
    // The division drops the fraction: after 2500 ms, 7500 ms remain and give 7; after 9001 ms,
    // 999 ms remain and give 0. Across a wrap, from 0xFFFFFF00 to 0x100, the elapsed time is
    // 0x200, or 512 ms.
    return elapsed < static_cast<std::uint32_t>(kLifetimeMs) ? static_cast<int>((kLifetimeMs - elapsed) / 1000) : 0;
}

void ServiceInstance::walkAgain(std::uint64_t nowMs)
{
    host.clear();
    port = 0;
    ptrSeen = srvSeen = addressSeen = textSeen = false;
    // The answer that earned this new lifetime is used up; the next one takes another datagram
    // from the sender.
    answered = madeByThisDatagram = false;
    createdMs = nowMs;
}

Explorer::Explorer(IMdnsServiceObserver* observer, const ServiceBrowse& browse, std::uint16_t queryId)
    : m_observer(observer)
    , m_browse(browse)
    , m_client(this, queryId)
    , m_clock([] { return std::uint64_t { tickCount() }; })
{
}

Explorer::~Explorer()
{
    // The client goes first: the mutex, the map and the clock are declared after it and so are
    // destroyed before it, when a callback could no longer use them.
    m_client.stop();
    clear();
}

bool Explorer::matches(const ServiceBrowse& browse) const
{
    return browse.serviceType == m_browse.serviceType && browse.family == m_browse.family;
}

bool Explorer::start() { return m_client.start(m_browse, m_interfaceAddress); }

void Explorer::stop() { m_client.stop(); }

void Explorer::clear()
{
    std::lock_guard<std::mutex> lock(m_explorerMutex);
    m_instances.clear();
}

std::size_t Explorer::instanceCount()
{
    std::lock_guard<std::mutex> lock(m_explorerMutex);
    return m_instances.size();
}

void Explorer::tick()
{
    m_client.queryService();
    std::lock_guard<std::mutex> lock(m_explorerMutex);
    const std::uint64_t now = m_clock();
    for (auto it = m_instances.begin(); it != m_instances.end(); ++it) {
        if (it->second->expired(now)) {
            // Its answer to the query just sent starts the walk over.
            if (it->second->answered)
                it->second->walkAgain(now);
            else
                m_instances.erase(it);
            // The loop must end here in any case after an erase, which invalidates the iterator.
            // Three expired instances take three ticks.
            break;
        }
    }
}

bool Explorer::roomForInstance()
{
    if (m_instances.size() < kMaxInstances)
        return true;
    const std::uint64_t now = m_clock();
    // Expired instances that answered are spared, since tick restarts them in place. If nothing
    // can go, the new sender is turned away.
    std::erase_if(
        m_instances, [now](const auto& entry) { return entry.second->expired(now) && !entry.second->answered; });
    return m_instances.size() < kMaxInstances;
}

void Explorer::onPtrRecord(const std::string& sender, const std::string& instance)
{
    std::lock_guard<std::mutex> lock(m_explorerMutex);
    // The sender is the key, so a host has one instance however many names it announces; the first
    // name stands until the walk starts over.
    const auto it = m_instances.find(sender);
    if (it != m_instances.end()) {
        // An instance walked again takes the name of the answer, as a new one would.
        if (!it->second->ptrSeen) {
            it->second->instanceName = instance;
            it->second->ptrSeen = true;
        }
        return;
    }
    if (!roomForInstance())
        return;
    auto created = std::make_unique<ServiceInstance>();
    created->instanceName = instance;
    created->ptrSeen = true;
    created->madeByThisDatagram = true;
    created->createdMs = m_clock();
    m_instances.emplace(sender, std::move(created));
}

void Explorer::onSrvRecord(const std::string& sender, const std::string&, const std::string& host, const std::string& port)
{
    std::lock_guard<std::mutex> lock(m_explorerMutex);
    const auto it = m_instances.find(sender);
    // A PTR record must have made the instance before. The first SRV record stands until the walk
    // starts over.
    if (it == m_instances.end() || it->second->srvSeen)
        return;
    it->second->host = host;
    it->second->port = parsePort(port);
    it->second->srvSeen = true;
}

void Explorer::onAddressRecord(const std::string& sender, const std::string& owner, const std::string&)
{
    std::lock_guard<std::mutex> lock(m_explorerMutex);
    const auto it = m_instances.find(sender);
    // The owner must equal the host of the SRV record, so an address read before that record does
    // not count and the host is queried for later. The address itself is not kept: the observer is
    // given the sender.
    if (it != m_instances.end() && it->second->host == owner)
        it->second->addressSeen = true;
}

void Explorer::onTxtRecord(const std::string& sender, const std::vector<std::string>& strings)
{
    {
        std::lock_guard<std::mutex> lock(m_explorerMutex);
        const auto it = m_instances.find(sender);
        if (it != m_instances.end())
            it->second->textSeen = true;
    }
    // One device gathers all strings of this record and starts blank for the next. It is reported
    // even when the sender has no instance.
    NMEADeviceInfo device(NMEAname(), kNoSourceAddress, false, true, false);
    for (const std::string& text : strings)
        applyTextString(device, sender, text);
    m_observer->onServiceText(sender, device);
}

void Explorer::onMessageDone(const std::string& sender)
{
    // What the datagram completed is settled under the mutex and acted on after it: the observer
    // may call back into the explorer (the network clears its browses when it stops).
    enum class Next { Found, QueryInstance, QueryHost } next = Next::QueryHost;
    std::string name;
    std::uint16_t port = 0;
    {
        std::lock_guard<std::mutex> lock(m_explorerMutex);
        const auto it = m_instances.find(sender);
        if (it == m_instances.end())
            return;
        ServiceInstance& instance = *it->second;
        // The datagram that made the instance only lowers this flag; the sender's second datagram
        // is the first to count as an answer.
        if (instance.madeByThisDatagram)
            instance.madeByThisDatagram = false;
        else
            instance.answered = true;
        // Walked again: it waits for the sender's answer to the service query.
        if (!instance.ptrSeen)
            return;
        // With the PTR record alone the instance is queried, with SRV added the host, and with the
        // address added the service is found. One datagram holding all three goes straight to
        // found, and each later datagram of a complete instance reports it again.
        if (instance.srvSeen && instance.addressSeen) {
            next = Next::Found;
            name = instance.instanceName;
            port = static_cast<std::uint16_t>(instance.port);
        } else if (!instance.srvSeen) {
            next = Next::QueryInstance;
            name = instance.instanceName;
        } else {
            name = instance.host;
        }
    }
    switch (next) {
    case Next::Found:
        m_observer->onServiceFound(sender, port, name);
        break;
    case Next::QueryInstance:
        m_client.queryInstance(name);
        break;
    case Next::QueryHost:
        m_client.queryHost(name);
        break;
    }
}

} // namespace Discovery
