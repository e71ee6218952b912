#pragma once
#include <cstdint>
#include <string>

namespace QuorKitLib {

// What the image accessors need to know of a programming file's meta header.
class IImageHeader {
public:
    virtual ~IImageHeader() = default;
    virtual int architectureId() const = 0;
    virtual std::uint32_t firmwareCrc() const = 0;
    virtual bool listsModelId(std::uint16_t modelId) const = 0;
    virtual std::string deviceName() const = 0;
};

} // namespace QuorKitLib
