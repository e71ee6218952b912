#pragma once
#include <wx/dialog.h>

#include <string>

class wxStaticText;

namespace Shell {

// The About box: the program's version (followed by the toolkit information text, when there is
// one) and the version of the communications runtime library the program runs with.
class AboutDlg : public wxDialog {
public:
    static constexpr int kProgramVersionId = 364;
    static constexpr int kRuntimeVersionId = 366;

    AboutDlg(wxWindow* parent, const std::string& programVersion, const std::string& runtimeVersion);

    std::string programVersionText() const;
    std::string runtimeVersionText() const;

private:
    wxStaticText* m_programVersion = nullptr;
    wxStaticText* m_runtimeVersion = nullptr;
};

// The version record of the runtime library loaded into this process; empty when the library is
// not loaded or carries none.
std::string linkedRuntimeVersion();

} // namespace Shell
