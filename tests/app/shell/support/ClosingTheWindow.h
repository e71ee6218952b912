#pragma once
// Ends a test's main window with its configuration documents, in the order the program ends
// them: the documents closed without asking to save, their manager gone before the window, the
// window destroyed, then its tab area.
#include "app/gui/support/WxTestApp.h"
#include "app/shell/documents/ConfigDocManager.h"
#include "app/shell/documents/DocumentArea.h"
#include "app/shell/frame/MainFrame.h"

#include <wx/weakref.h>

#include <memory>

namespace ShellTest {

inline void closeWindowAndDocuments(
    Shell::MainFrame*& frame, std::unique_ptr<ConfigDocManager>& manager, std::unique_ptr<DocumentArea>& area)
{
    if (manager)
        manager->CloseDocuments(true);
    manager.reset();
    if (frame) {
        wxWeakRef<wxWindow> window(frame);
        frame->Close();
        GuiTest::pumpUntil([&] { return !window; });
        frame = nullptr;
    }
    area.reset();
}

} // namespace ShellTest
