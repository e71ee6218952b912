#include "app/gui/support/WxTestApp.h"

#include "app/gui/controls/ScrollBars.h"

#include <filesystem>
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/panel.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

// Under the leak sanitizer: the font and desktop-bus libraries below GTK keep caches for the
// life of the process, which the sanitizer reports as leaks at exit.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libglib-2.0.so\n";
}

namespace GuiTest {

namespace {

// Next to the test program, in the build folder, whatever folder the tests run from.
std::string screenshotPath(const std::string& name)
{
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    return (folder / (name + ".png")).string();
}

// One wx application for the whole test program, with an event loop that tests pump by hand.
class WxEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static char name[] = "app_gui_tests";
        static char* argv[] = { name, nullptr };
        int argc = 1;
        // The windows show the scroll bars the program shows.
        GuiLib::useLastingScrollBars();
        wxApp::SetInstance(new wxApp);
        if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
            // A failed assertion here would report every test as skipped, which the test
            // command counts as passed: the program ends as failed instead.
            std::fprintf(stderr, "wx could not start (is there an X display?)\n");
            std::exit(1);
        }
        wxInitAllImageHandlers();
        m_loop = new wxGUIEventLoop;
        wxEventLoopBase::SetActive(m_loop);
    }
    void TearDown() override
    {
        pumpFor(50);
        wxEventLoopBase::SetActive(nullptr);
        delete m_loop;
        wxEntryCleanup();
    }

private:
    wxGUIEventLoop* m_loop = nullptr;
};

const auto* const environment = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

} // namespace

void pumpOnce()
{
    wxEventLoopBase* loop = wxEventLoopBase::GetActive();
    while (loop && loop->Pending())
        loop->Dispatch();
    if (wxTheApp) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle(); // deletes destroyed windows
    }
    if (loop)
        loop->YieldFor(wxEVT_CATEGORY_ALL);
}

bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        pumpOnce();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

void pumpFor(int ms)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
        pumpOnce();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

wxWindow* makeFrame(int width, int height)
{
    // One frame stays shown for the whole program: a frame mapped after another was destroyed
    // is not reliably on screen without a window manager, and screenshots read the screen.
    static wxFrame* frame = nullptr;
    if (!frame) {
        frame = new wxFrame(nullptr, wxID_ANY, "app_gui_tests", wxPoint(0, 0));
        frame->Show();
    }
    frame->SetClientSize(width, height);
    auto* host = new wxPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(width, height));
    pumpFor(30);
    return host;
}

namespace {

// The window's widget drawn by GTK itself into an image, whatever the screen shows. The GTK and
// cairo functions are looked up in the process (wx has loaded them), so the tests need no GTK
// headers.
bool drawWidgetToPng(wxWindow& window, const std::string& path)
{
    using SurfaceCreate = void* (*)(int, int, int);
    using Create = void* (*)(void*);
    using Draw = void (*)(void*, void*);
    using WritePng = int (*)(void*, const char*);
    using Destroy = void (*)(void*);
    auto surfaceCreate = reinterpret_cast<SurfaceCreate>(dlsym(RTLD_DEFAULT, "cairo_image_surface_create"));
    auto create = reinterpret_cast<Create>(dlsym(RTLD_DEFAULT, "cairo_create"));
    auto draw = reinterpret_cast<Draw>(dlsym(RTLD_DEFAULT, "gtk_widget_draw"));
    auto writePng = reinterpret_cast<WritePng>(dlsym(RTLD_DEFAULT, "cairo_surface_write_to_png"));
    auto destroy = reinterpret_cast<Destroy>(dlsym(RTLD_DEFAULT, "cairo_destroy"));
    auto surfaceDestroy = reinterpret_cast<Destroy>(dlsym(RTLD_DEFAULT, "cairo_surface_destroy"));
    if (!surfaceCreate || !create || !draw || !writePng || !destroy || !surfaceDestroy)
        return false;
    const wxSize size = window.GetSize();
    constexpr int Rgb24 = 1; // CAIRO_FORMAT_RGB24
    void* surface = surfaceCreate(Rgb24, size.x, size.y);
    void* context = create(surface);
    draw(window.GetHandle(), context);
    destroy(context);
    const bool written = writePng(surface, path.c_str()) == 0;
    surfaceDestroy(surface);
    return written;
}

} // namespace

std::string saveScreenshot(wxWindow& window, const std::string& name)
{
    window.Refresh();
    pumpFor(100);
    const std::string path = screenshotPath(name);
    if (!drawWidgetToPng(window, path))
        return {};
    return path;
}

std::string saveScreenArea(const wxRect& rect, const std::string& name)
{
    // What the X server shows, read by ImageMagick as the program's own picture is taken: the
    // toolkit's screen device context can hand back an earlier picture of the screen.
    const std::string path = screenshotPath(name);
    const std::string crop = std::to_string(rect.width) + "x" + std::to_string(rect.height) + "+"
        + std::to_string(rect.x) + "+" + std::to_string(rect.y);
    // Written aside and put in place whole: copies of one test running side by side take the
    // same picture name, and one must not remove or read another's half-written file.
    const std::string aside = path + "." + std::to_string(wxGetProcessId()) + ".part";
    const std::string target = "png:" + aside;
    const char* const argv[] = { "import", "-window", "root", "-crop", crop.c_str(), target.c_str(), nullptr };
    std::error_code ignored;
    std::filesystem::remove(aside, ignored);
    if (wxExecute(argv, wxEXEC_BLOCK) != 0 || !std::filesystem::exists(aside))
        return std::string();
    std::filesystem::rename(aside, path, ignored);
    return ignored ? std::string() : path;
}

} // namespace GuiTest
