#pragma once
#include <string>

class wxWindow;

// Every modal box of the program goes through these. A box without an owner of its own is owned
// by the main window, or by nobody before the main window exists or after it has gone. Boxes
// asked for off the GUI thread are shown on it (queued; the caller does not wait for them).
// Without a display the box's caption and text go to standard error instead.
wxWindow* GetMessageBoxOwner(wxWindow* owner);
void ShowErrorBox(wxWindow* owner, const std::string& caption, const std::string& text);
void ShowInfoBox(wxWindow* owner, const std::string& caption, const std::string& text);
// style: wxICON_WARNING | wxOK, wxICON_QUESTION | wxYES_NO and so on. Returns the button pressed
// (wxOK, wxYES, wxNO, wxCANCEL); wxCANCEL when no box could be shown.
int ShowMessageBox(wxWindow* owner, const std::string& caption, const std::string& text, long style);

// Where boxes go instead of the screen, for tests and for the run without a display: the sink
// gets the caption, the text and the style and answers as the user would.
using MessageBoxSink = int (*)(const std::string& caption, const std::string& text, long style);
void setMessageBoxSink(MessageBoxSink sink);
// The boxes go to standard error (the program runs without a display).
void useStandardErrorForBoxes();
