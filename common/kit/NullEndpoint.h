#pragma once
#include <cstdint>
#include <string>

namespace QuorKitLib {

// Where a message came from or goes to. Messages without an end point of their own refer to
// the shared NullEndpoint.
class IEndpoint {
public:
    virtual ~IEndpoint() = default;
    virtual std::uint8_t sourceAddress() const = 0;
    virtual std::uint8_t destinationAddress() const = 0;
    virtual const char* nameText() const = 0;
    virtual std::string name() const = 0;
    virtual int sentCount() const = 0;
    virtual int receivedCount() const = 0;
    virtual int errorCount() const = 0;
    virtual int pendingCount() const = 0;
    virtual const char* directionText() const = 0;
    virtual int channelCount() const = 0;
    virtual int index() const = 0;
};

// An end point that is no device: broadcast addresses, the name "Null", nothing counted.
class NullEndpoint final : public IEndpoint {
public:
    std::uint8_t sourceAddress() const override { return 255; }
    std::uint8_t destinationAddress() const override { return 255; }
    const char* nameText() const override { return "Null"; }
    std::string name() const override { return "Null"; }
    int sentCount() const override { return 0; }
    int receivedCount() const override { return 0; }
    int errorCount() const override { return 0; }
    int pendingCount() const override { return 0; }
    const char* directionText() const override { return "rx"; }
    int channelCount() const override { return 1; }
    int index() const override { return -1; }
};

} // namespace QuorKitLib
