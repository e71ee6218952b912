// The desktop program: the application object does the work (app/shell/app).
#include "app/shell/app/QuorvelinToolkitApp.h"
#include "app/routes/controllers/AppDataController.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/shell/app/CommandLine.h"
#include "platform/process/StandardDescriptors.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// A launcher may start the program with standard input, output or error closed. Each is opened
// on /dev/null before anything else runs: the program's own preinit array runs before the
// initialisers of every library it loads (the runtime library, the toolkit) and its own, so no
// file or socket opened there takes one of those numbers and the program's texts never go into
// it (the single-instance lock file at 2 took every error text).
namespace {
void openStandardDescriptors(int, char**, char**)
{
    PlatformLib::openClosedStandardDescriptors();
}
} // namespace
__attribute__((section(".preinit_array"), used)) static void (*const g_standardDescriptors)(int, char**, char**)
    = openStandardDescriptors;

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

// The windows draw with cairo alone. Left on, GDK probes OpenGL when it opens the display and so
// maps the system's GL driver, tens of MiB (with a whole compiler for software rendering), that
// nothing here uses. Set before the toolkit starts; a value the user gave is kept.
struct NoOpenGl {
    NoOpenGl() { setenv("GDK_GL", "disable", 0); }
} g_noOpenGl;
} // namespace

wxIMPLEMENT_APP_NO_MAIN(QuorvelinToolkitApp);

// The toolkit reads the command line in the locale's encoding and drops, with a warning, every
// argument it cannot convert: a file name that is not UTF-8 (file names on Linux are bytes, and
// a file manager hands them on as they are) would be lost and the arguments after it would move
// up into its place (the file named after --settings taken for the settings file). The program
// reads its arguments itself, as the system gives them, before the toolkit starts (a command
// line it refuses needs no display), and hands the toolkit only its name.
int main(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);
    const std::string refusal
        = readCommandLine(arguments, AppDataController::offeredBaudRates(), QuorvelinToolkitApp::commandLine());
    if (!refusal.empty()) {
        std::fprintf(stderr, "quorvelin-toolkit: %s\n%s\n", refusal.c_str(), kCommandLineUsage);
        return 2;
    }
    static char name[] = "quorvelin-toolkit";
    char* toolkitArguments[] = { name, nullptr };
    int toolkitCount = 1;
    return wxEntry(toolkitCount, toolkitArguments);
}
