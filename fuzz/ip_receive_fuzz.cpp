// Arbitrary bytes from a TCP link to an IP device, in IP frames and in the legacy bare form,
// through the whole receive path into the NMEA 2000 device table: no read outside the bytes,
// no endless loop, no leak.
#include "ReceivePathFuzzSupport.h"
#include "runtime/protocol/modes/IpModes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    receive_fuzz::receiveIntoDeviceTable<QCCompLib::RemoteViaIP>(
        data, size, std::string("10.0.0.20"), std::uint16_t(50152));
    receive_fuzz::receiveIntoDeviceTable<QCCompLib::RemoteViaIP>(
        data, size, std::string("10.0.0.20"), QCCompLib::RemoteViaIP::kLegacyPort);
    return 0;
}
