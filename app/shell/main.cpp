// The desktop program: the application object does the work (app/shell/app).
#include "app/shell/app/QuorvelinToolkitApp.h"
#include "app/routes/runtime/RuntimeManager.h"

// The debug-text hook lives as long as the process: on before the application object starts the
// services, off after it has taken them down.
namespace {
struct DebugOutput {
    DebugOutput() { installDebugOutput(true); }
    ~DebugOutput() { installDebugOutput(false); }
} g_debugOutput;
} // namespace

wxIMPLEMENT_APP(QuorvelinToolkitApp);
