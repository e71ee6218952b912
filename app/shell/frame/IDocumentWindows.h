#pragma once
#include <string>
#include <vector>

class wxWindow;

namespace Shell {

// The main window's view of the open configuration documents' windows, given to it by the code
// that opens them. Everything runs on the GUI thread.
class IDocumentWindows {
public:
    virtual ~IDocumentWindows() = default;
    // The open document windows, in the order of their tabs.
    virtual std::vector<wxWindow*> windows() const = 0;
    // The window the user works in; null when none is open.
    virtual wxWindow* activeWindow() const = 0;
    virtual std::string titleOf(wxWindow* window) const = 0;
    // Brings the window forward and makes it the active one.
    virtual void activate(wxWindow* window) = 0;
    // Closes the window's document, asking the user first where the document asks it; false when
    // it stays open.
    virtual bool close(wxWindow* window) = 0;
};

} // namespace Shell
