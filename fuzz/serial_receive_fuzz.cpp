// Arbitrary bytes from a serial BST link, through the whole receive path into the NMEA 2000
// device table: no read outside the bytes, no endless loop, no leak.
#include "ReceivePathFuzzSupport.h"
#include "runtime/protocol/modes/SerialModes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    receive_fuzz::receiveIntoDeviceTable<QCCompLib::BDTPSerial>(data, size);
    return 0;
}
