#include "app/shell/frame/AboutDlg.h"

#include "app/gui/ribbon/RibbonImages.h"
#include "common/support/ShownText.h"
#include "model/devices/FileVersion.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <dlfcn.h>

namespace Shell {

namespace {

// The open-book picture of the ribbon's large strip stands for the program.
constexpr int kProgramPicture = 25;

} // namespace

AboutDlg::AboutDlg(wxWindow* parent, const std::string& programVersion, const std::string& runtimeVersion)
    : wxDialog(parent, wxID_ANY, "About QuorvelinToolkit")
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* head = new wxBoxSizer(wxHORIZONTAL);
    head->Add(new wxStaticBitmap(this, wxID_ANY, GuiLib::ribbonImage(kProgramPicture, true)), 0, wxALL, 10);
    auto* texts = new wxFlexGridSizer(2, 2, 6, 12);
    texts->Add(new wxStaticText(this, wxID_ANY, "QuorvelinToolkit"));
    texts->AddSpacer(0);
    texts->Add(new wxStaticText(this, wxID_ANY, "App version:"));
    // The version is followed by the toolkit information file's text, which is a file's: written
    // out where it would not stand on its line as itself, as the library's version is.
    m_programVersion
        = new wxStaticText(this, kProgramVersionId, wxString::FromUTF8(CommonLib::shownText(programVersion)));
    texts->Add(m_programVersion);
    head->Add(texts, 1, wxTOP | wxRIGHT, 12);
    top->Add(head, 0, wxEXPAND);

    auto* linked = new wxStaticBoxSizer(wxHORIZONTAL, this, "Linked against");
    linked->Add(new wxStaticText(linked->GetStaticBox(), wxID_ANY, "Runtime version:"), 0, wxALL, 6);
    m_runtimeVersion = new wxStaticText(
        linked->GetStaticBox(), kRuntimeVersionId, wxString::FromUTF8(CommonLib::shownText(runtimeVersion)));
    linked->Add(m_runtimeVersion, 1, wxALL, 6);
    top->Add(linked, 0, wxEXPAND | wxLEFT | wxRIGHT, 40);

    auto* ok = new wxButton(this, wxID_OK, "OK");
    ok->SetDefault();
    top->Add(ok, 0, wxALIGN_RIGHT | wxALL, 10);
    SetSizerAndFit(top);
    SetMinSize(wxSize(360, -1));
    Fit();
    CentreOnParent();
}

std::string AboutDlg::programVersionText() const
{
    return m_programVersion->GetLabel().utf8_string();
}

std::string AboutDlg::runtimeVersionText() const
{
    return m_runtimeVersion->GetLabel().utf8_string();
}

std::string linkedRuntimeVersion()
{
    // The library is loaded with the program; the handle only names it.
    void* library = dlopen("libquor_runtime.so", RTLD_LAZY | RTLD_NOLOAD);
    if (library == nullptr)
        return {};
    QuorKitLib::FileVersion version;
    const bool read = version.readModule(library);
    dlclose(library);
    return read ? version.fileVersion() : std::string();
}

} // namespace Shell
