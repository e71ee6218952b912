// Where the program's boxes appear: on the GUI thread, owned by the window that asked or else by
// the main window, whatever thread asked for them.
#include "app/gui/support/WxTestApp.h"
#include "app/shell/app/MessageBoxes.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/thread.h>

#include <atomic>
#include <thread>
#include <vector>

namespace message_boxes_test_cases {

namespace {

// What a box was when it was about to be shown; answered by the hook instead of a user.
struct Shown {
    bool onGuiThread;
    wxWindow* owner;
    std::string caption;
    std::string text;
    long style;
};

class BoxRecorder : public wxModalDialogHook {
public:
    BoxRecorder() { Register(); }
    ~BoxRecorder() override { Unregister(); }
    int answer = wxID_OK;
    std::vector<Shown> shown;

protected:
    int Enter(wxDialog* dialog) override
    {
        auto* box = dynamic_cast<wxMessageDialog*>(dialog);
        if (box == nullptr)
            return wxID_NONE;
        shown.push_back({ wxThread::IsMain(), box->GetParent(), box->GetCaption().utf8_string(),
            box->GetMessage().utf8_string(), box->GetMessageDialogStyle() });
        return answer;
    }
    void Exit(wxDialog*) override { }
};

class MessageBoxes : public ::testing::Test {
protected:
    void SetUp() override
    {
        setMessageBoxSink(nullptr);
        mainWindow = new wxFrame(nullptr, wxID_ANY, "Main window");
        mainWindow->Show();
        wxTheApp->SetTopWindow(mainWindow);
        GuiTest::pumpOnce();
    }
    void TearDown() override
    {
        wxTheApp->SetTopWindow(nullptr);
        mainWindow->Destroy();
        GuiTest::pumpOnce();
    }
    wxFrame* mainWindow = nullptr;
    BoxRecorder boxes;
};

} // namespace

TEST_F(MessageBoxes, ABoxAskedForOnAWorkerThreadIsShownOnTheGuiThreadOwnedByTheMainWindow)
{
    std::atomic<int> answered { -1 };
    std::thread worker([&] {
        ShowErrorBox(nullptr, "Worker", "Raised on a worker thread");
        answered = ShowMessageBox(nullptr, "Worker", "A warning", wxICON_WARNING | wxOK);
    });
    worker.join();
    // The worker does not wait for the user; nothing is shown from its thread.
    EXPECT_EQ(answered, wxCANCEL);
    EXPECT_TRUE(boxes.shown.empty());
    ASSERT_TRUE(GuiTest::pumpUntil([&] { return boxes.shown.size() == 2; }, 2000));
    for (const Shown& box : boxes.shown) {
        EXPECT_TRUE(box.onGuiThread);
        EXPECT_EQ(box.owner, mainWindow);
        EXPECT_EQ(box.caption, "Worker");
    }
    EXPECT_EQ(boxes.shown[0].text, "Raised on a worker thread");
    EXPECT_NE(boxes.shown[0].style & wxICON_ERROR, 0);
    EXPECT_EQ(boxes.shown[1].text, "A warning");
    EXPECT_NE(boxes.shown[1].style & wxICON_WARNING, 0);
}

TEST_F(MessageBoxes, OnTheGuiThreadTheCallersWindowOwnsItsBoxAndTheButtonPressedIsAnswered)
{
    wxFrame* dialogWindow = new wxFrame(mainWindow, wxID_ANY, "A dialog of its own");
    dialogWindow->Show();
    struct Case {
        wxWindow* owner;
        long style;
        int pressed;
        int answer;
    };
    const Case cases[] = {
        { nullptr, wxICON_QUESTION | wxYES_NO, wxID_YES, wxYES },
        { nullptr, wxICON_QUESTION | wxYES_NO, wxID_NO, wxNO },
        { dialogWindow, wxICON_WARNING | wxOK, wxID_OK, wxOK },
    };
    for (const Case& c : cases) {
        boxes.shown.clear();
        boxes.answer = c.pressed;
        EXPECT_EQ(ShowMessageBox(c.owner, "Device", "Go ahead?", c.style), c.answer);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].owner, c.owner != nullptr ? c.owner : mainWindow);
        EXPECT_TRUE(boxes.shown[0].onGuiThread);
    }
    EXPECT_EQ(GetMessageBoxOwner(nullptr), mainWindow);
    EXPECT_EQ(GetMessageBoxOwner(dialogWindow), dialogWindow);
    dialogWindow->Destroy();
}

// A box's caption and text may hold texts from outside (a device's name, a file's value): the box
// writes out what would not stand as itself, on its line and in its place, keeping the line
// breaks of the text's own layout; the caption is one line.
TEST_F(MessageBoxes, TextsFromOutsideAreWrittenOutInTheBoxAndItsCaption)
{
    ShowErrorBox(nullptr, "Gateway\x1B[2J\n\xE2\x80\xAE" "2 naboj",
        "The file 'boat\xE9.quoc' could not be read.\nThe port is held by evil\x07 (process 1).");
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Gateway\\x1B[2J\\n\\u202E2 naboj");
    EXPECT_EQ(boxes.shown[0].text,
        "The file 'boat\\xE9.quoc' could not be read.\nThe port is held by evil\\x07 (process 1).");
}

// With nobody to close a box (an unattended run), the box is written to standard error, the
// texts from outside written out there too.
TEST_F(MessageBoxes, ABoxWrittenToStandardErrorWritesOutTextsFromOutside)
{
    useStandardErrorForBoxes();
    ::testing::internal::CaptureStderr();
    const int answer = ShowMessageBox(
        nullptr, "Save\x1B[2J", "Do you want to save changes to boat\xE9?\nIt came from \xE2\x80\xAE" "evil\x07.", wxYES_NO);
    const std::string written = ::testing::internal::GetCapturedStderr();
    setMessageBoxSink(nullptr);
    EXPECT_EQ(answer, wxNO);
    EXPECT_TRUE(boxes.shown.empty());
    EXPECT_EQ(written,
        "Save\\x1B[2J: Do you want to save changes to boat\\xE9?\nIt came from \\u202Eevil\\x07.\n");
}

} // namespace message_boxes_test_cases
