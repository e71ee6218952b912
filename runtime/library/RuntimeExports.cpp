// The runtime library's entry points: the only symbols the shared library shows.
#include "runtime/library/QuorRuntime.h"

#include "common/support/DebugHook.h"
#include "runtime/core/runtime/DebugOutput.h"
#include "runtime/core/runtime/Runtime.h"

#include <cstdint>
#include <string>
#include <type_traits>

#define QUOR_EXPORT __attribute__((visibility("default")))

using QCCompLib::IRuntime;
using QCCompLib::Runtime;

static_assert(QUOR_CONNECTION_SERIAL == Runtime::kSerial && QUOR_CONNECTION_IP == Runtime::kIp
        && QUOR_CONNECTION_RECORDED == Runtime::kRecorded,
    "the installed header's connection kinds are the runtime's");
static_assert(std::is_same_v<QuorDebugCallback, DebugCallback>);

extern "C" {

QUOR_EXPORT IRuntime* CreateRuntime(std::string mediumName, std::uint8_t connectionKind, std::uint8_t bstOnlyDiscovery)
{
    // Counted before construction, so the catch block has to take the count back when the
    // constructor throws.
    QCCompLib::debugOutputRuntimeCreated();
    try {
        return new Runtime(std::move(mediumName), connectionKind, bstOnlyDiscovery);
    } catch (...) {
        QCCompLib::debugOutputRuntimeDestroyed(true);
        throw;
    }
}

QUOR_EXPORT void DestroyRuntime(IRuntime* runtime)
{
    // The cast gives null for a null pointer and for an IRuntime that is not a Runtime; the delete
    // then does nothing and false is reported below.
    auto* own = dynamic_cast<Runtime*>(runtime);
    delete own;
    QCCompLib::debugOutputRuntimeDestroyed(own != nullptr);
}

QUOR_EXPORT void QCC_Debug_InstallCallback(QuorDebugCallback callback, int bufferSize)
{
    // Sizes below 1 become 0 before the conversion; otherwise -1 would turn into 4294967295, a
    // huge buffer size.
    debugInstallCallback(callback, bufferSize > 0 ? static_cast<std::uint32_t>(bufferSize) : 0u);
}

} // extern "C"
