#pragma once
#include "app/firmware/images/IImageHeader.h"
#include "app/firmware/quop/IMetaQuop.h"

namespace QuorKitLib {

// A meta header as the image accessors read it. References the header, which outlives it.
class MetaImageHeader : public IImageHeader {
public:
    explicit MetaImageHeader(const IMetaQuop& meta)
        : m_meta(meta)
    {
    }
    int architectureId() const override { return m_meta.architectureId(); }
    std::uint32_t firmwareCrc() const override { return m_meta.firmwareCrc(); }
    bool listsModelId(std::uint16_t modelId) const override { return m_meta.hasModelId(modelId); }
    std::string deviceName() const override { return m_meta.deviceName(); }

private:
    const IMetaQuop& m_meta;
};

} // namespace QuorKitLib
