/*
 * Builds the callable that the scheduler runs: it looks up the end point at call time, has it fill
 * a local record and copies that into the reply.
 */
#include "runtime/core/services/RuntimeHardwareQuery.h"

#include "model/devices/IdentityRecords.h"
#include "runtime/core/IRuntime.h"
#include "runtime/protocol/codec/MaintenancePayloads.h"
#include "runtime/protocol/endpoint/EndPoint.h"

#include <cstring>

namespace QCCompLib {

// The command's record and the device model's reply record are the same 140 bytes.
static_assert(sizeof(HardwareInfoResult) == sizeof(QuorKitLib::HardwareInfoReply));

HardwareInfoQuery hardwareQueryThrough(IRuntime* runtime)
{
    return [runtime](std::uint8_t address, QuorKitLib::HardwareInfoReply& reply) -> std::optional<int> {
        if (runtime == nullptr)
            return std::nullopt;
        const std::shared_ptr<EndPoint> endPoint = runtime->getRemoteEndPoint(address);
        if (!endPoint)
            return std::nullopt;
        HardwareInfoResult result;
        // Bytes the command does not write reach the caller as 0xFF instead of as uninitialised
        // memory.
        std::memset(&result, 0xFF, sizeof result);
        const int code = endPoint->getHardwareInfo(&result);
        // Copied whatever the code is, so a failed command also overwrites the reply.
        std::memcpy(&reply, &result, sizeof reply);
        return code;
    };
}

} // namespace QCCompLib
