#pragma once
// A link's whole receive path, as the runtime runs it, without ports or threads: bytes as a port
// hands them over go through the link mode's own reader, stream and NMEA 2000 front end into
// the device table of the network behind the gateway, which ages and asks as its ticks say.
#include "model/devices/NmeaDeviceInfoMap.h"
#include "model/messages/N2KMsg.h"
#include "runtime/core/network/IRemoteNetwork.h"
#include "runtime/core/network/NmeaNetworkInfo.h"
#include "runtime/protocol/encrypt/Encrypt.h"
#include "runtime/protocol/frontends/INMEA2kObserver_s.h"
#include "runtime/protocol/modes/Protocol.h"
#include "runtime/protocol/framing/IDeserialiser.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace receive_fuzz {

struct DeviceTable : QCCompLib::INMEA2kObserver_s, QCCompLib::IRemoteNetwork {
    QuorKitLib::NmeaNetworkInfo table { nullptr };
    void onN2kMessage(const N2KMsg_s& record) override { table.processMessage(N2KMsg(record)); }
    void onError(int) override { }
    void sendIsoRequest(int, int) override { }
};

// Feeds data in chunks whose sizes the input itself gives (up to a TCP segment), with a tick
// of the table after each chunk, then copies the table out as the program would.
template <typename Mode, typename... Args>
void receiveIntoDeviceTable(const std::uint8_t* data, std::size_t size, Args... args)
{
    QCCompLib::Encrypt encrypt;
    Mode link(args..., &encrypt);
    link.attach(nullptr, "");
    DeviceTable devices;
    devices.table.requestAddressClaims();
    link.addNMEA2kObserver(&devices);
    std::size_t at = 0;
    for (std::size_t i = 0; at < size; ++i) {
        const std::size_t n = std::min<std::size_t>(1 + data[i % size] * 6, size - at);
        link.getDeserialiser()->deserialise(data + at, n);
        devices.table.tick(devices);
        at += n;
    }
    QuorKitLib::NmeaDeviceInfoMap copy(nullptr);
    devices.table.copyDeviceInfo(copy);
    link.removeNMEA2kObserver(&devices);
    link.detach(nullptr);
}

} // namespace receive_fuzz
