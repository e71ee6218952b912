// The desktop program: the application object does the work (app/shell/app).
#include "app/shell/app/QuorvelinToolkitApp.h"
#include "app/routes/runtime/RuntimeManager.h"

#include <cstdlib>
#include <cstring>

// The debug-text hook lives as long as the process: on before the application object starts the
// services, off after it has taken them down. The runtime's debug texts reach standard error only
// when QUOR_RUNTIME_DEBUG is set (and not "0"): in normal use standard error stays quiet.
namespace {
bool runtimeDebugAskedFor()
{
    const char* value = std::getenv("QUOR_RUNTIME_DEBUG");
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

struct DebugOutput {
    DebugOutput() { installDebugOutput(runtimeDebugAskedFor()); }
    ~DebugOutput() { installDebugOutput(false); }
} g_debugOutput;
} // namespace

wxIMPLEMENT_APP(QuorvelinToolkitApp);
