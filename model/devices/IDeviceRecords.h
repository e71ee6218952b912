#pragma once
#include <cstdint>
#include <functional>

namespace QuorKitLib {

class NMEADeviceInfo;

// Where the program keeps its records of the devices it knows. A look-up hands out a copy of a
// record, which the networks go on updating apart from it: a field set on such a copy reaches
// nobody. What the program itself learns of a device by its own commands (a setting it wrote,
// texts it read back, information it knows to be stale) is set through here, on the record
// every later look-up copies.
class IDeviceRecords {
public:
    virtual ~IDeviceRecords() = default;
    // Runs change on the record of the device of that NAME, under its keeper's lock; false when
    // no device of that NAME is known.
    virtual bool updateDevice(std::uint64_t name, const std::function<void(NMEADeviceInfo&)>& change) = 0;
};

} // namespace QuorKitLib
