// Feeds arbitrary bytes, as the plaintext at the start of a programming file from the shared
// folder, to the meta header reader: every query and the dump run on what it read, after a
// good parse and after a refused one.
#include "app/firmware/quop/MetaQuop.h"
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const auto logger = std::make_shared<CommonLib::NullLogger>();
    QuorKitLib::MetaQuop meta;
    try {
        meta.parse(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const CommonLib::QuorErr&) {
    }
    if (meta.headerLength() > size)
        __builtin_trap();
    std::uint64_t sum = meta.firmwareVersionThousandths() + meta.crc32Id() + meta.firmwareCrc() + meta.creationDate()
        + meta.creationTime() + meta.encryptId() + meta.architectureId() + meta.overlaySize();
    for (const std::uint16_t id : meta.modelIds())
        sum += id + meta.hasModelId(id) + meta.hasSubModelId(id) + meta.hasPlatformId(id);
    sum += meta.kindName().size() + meta.deviceName().size() + meta.firmwareFormat().size() + meta.rawHeader().size();
    try {
        sum += meta.tagNumbers("model_id").size() + meta.tagValue("platform_name").size();
    } catch (const CommonLib::QuorErr&) {
    }
    meta.dump(logger);
    return sum == 0xFFFFFFFFFFFFFFFFull ? 1 : 0;
}
