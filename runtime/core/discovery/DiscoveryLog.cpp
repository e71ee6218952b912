/*
 * Writes a discovery line to the runtime's logger with an empty third field, or nothing without a
 * runtime or logger.
 */
#include "runtime/core/discovery/DiscoveryLog.h"

#include "common/logging/ILogger.h"
#include "runtime/core/IRuntime.h"

namespace QCCompLib {

void logDiscoveryLine(IRuntime* runtime, int code, const std::string& text)
{
    if (runtime == nullptr)
        return;
    if (const std::shared_ptr<CommonLib::ILogger> logger = runtime->getLogger())
        logger->logRow(code, text, std::string());
}

} // namespace QCCompLib
