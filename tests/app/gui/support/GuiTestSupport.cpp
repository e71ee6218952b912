#include "app/gui/support/GuiTestSupport.h"
#include "app/gui/support/WxTestApp.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace GuiTest {

namespace {

// The wx application itself is made by the shared test environment (WxTestApp.cpp); this one
// makes a failed wx assertion fail the test instead of opening a dialog that nobody closes.
class WxAssertionsFailTests : public ::testing::Environment {
public:
    void SetUp() override
    {
        wxSetAssertHandler(
            [](const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& message) {
                ADD_FAILURE() << "wx assertion " << cond.utf8_string() << " in " << func.utf8_string() << " ("
                              << file.utf8_string() << ":" << line << "): " << message.utf8_string();
            });
    }
};

[[maybe_unused]] ::testing::Environment* const environment
    = ::testing::AddGlobalTestEnvironment(new WxAssertionsFailTests);

} // namespace

void pumpEvents()
{
    for (int round = 0; round < 20; ++round) {
        pumpOnce();
        if (!wxTheApp->HasPendingEvents())
            break;
    }
}

wxWindow* makeTestFrame(const wxSize& size)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "test", wxPoint(0, 0), size);
    frame->Show();
    pumpEvents();
    return frame;
}

wxImage captureWindow(wxWindow* window)
{
    window->Raise();
    window->Refresh();
    // Give the X server time to map and draw the window before reading it back.
    pumpUntil([] { return false; }, std::chrono::milliseconds(300));
    const wxRect area(window->GetScreenPosition(), window->GetSize());
    // Read back by the X server's own client: a screen device context of GTK 3 may answer an
    // image of what was shown earlier.
    const std::string path = (std::filesystem::temp_directory_path()
        / ("app_gui_tests_capture_" + std::to_string(wxGetProcessId()) + ".png"))
                                 .string();
    const wxString command = wxString::Format(
        "import -window root -crop %dx%d+%d+%d png:%s", area.width, area.height, area.x, area.y, path);
    wxImage image;
    if (wxExecute(command, wxEXEC_SYNC) == 0)
        image.LoadFile(path, wxBITMAP_TYPE_PNG);
    std::filesystem::remove(path);
    return image;
}

std::string saveScreenshot(const wxImage& image, const std::string& name)
{
    // Next to the test program, in the build folder.
    const std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "screenshots";
    std::filesystem::create_directories(folder);
    const std::string path = (folder / (name + ".png")).string();
    if (image.IsOk())
        image.SaveFile(path, wxBITMAP_TYPE_PNG);
    return path;
}

bool near(const wxColour& colour, unsigned char red, unsigned char green, unsigned char blue, int tolerance)
{
    return std::abs(colour.Red() - red) <= tolerance && std::abs(colour.Green() - green) <= tolerance
        && std::abs(colour.Blue() - blue) <= tolerance;
}

int countNear(
    const wxImage& image, const wxRect& area, unsigned char red, unsigned char green, unsigned char blue, int tolerance)
{
    int count = 0;
    for (int y = area.y; y <= area.GetBottom(); ++y)
        for (int x = area.x; x <= area.GetRight(); ++x)
            if (near(wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)), red, green, blue,
                    tolerance))
                ++count;
    return count;
}

} // namespace GuiTest
