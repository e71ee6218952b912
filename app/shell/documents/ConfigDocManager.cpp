#include "app/shell/documents/ConfigDocManager.h"

#include "app/config/documents/DocumentControls.h"
#include "app/config/files/ConfigFile.h"
#include "app/shell/app/MessageBoxes.h"
#include "app/shell/app/UIManager.h"
#include "app/shell/documents/CChildFrame.h"
#include "app/shell/documents/ConfigView.h"
#include "app/shell/documents/DocumentArea.h"
#include "app/shell/documents/CQuorvelinToolkitDoc.h"
#include "app/shell/documents/FileNameText.h"
#include "common/support/ShownText.h"

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/progdlg.h>

#include <filesystem>
#include <future>

namespace {

// Makes the program's document and view classes without wx's class registry.
class ConfigDocTemplate : public wxDocTemplate {
public:
    explicit ConfigDocTemplate(ConfigDocManager& manager)
        : wxDocTemplate(&manager, "Quorvelin config file", "*.quoc", "", "quoc", "QuorvelinToolkit.Document",
            "QuorvelinToolkit.View")
        , m_manager(manager)
    {
    }
    wxDocument* DoCreateDocument() override { return new CQuorvelinToolkitDoc; }
    wxView* DoCreateView() override { return m_manager.makeView(); }

private:
    ConfigDocManager& m_manager;
};

// The folder part of a path, with its final separator.
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Both paths name one file: the same file where both exist (through links, or written
// otherwise), else the same path once made absolute and plain.
bool isSameFile(const std::string& one, const std::string& other)
{
    std::error_code error;
    if (std::filesystem::equivalent(one, other, error))
        return true;
    const std::filesystem::path a = std::filesystem::weakly_canonical(one, error);
    if (error)
        return one == other;
    const std::filesystem::path b = std::filesystem::weakly_canonical(other, error);
    return !error && a == b;
}

} // namespace

ConfigDocManager::ConfigDocManager(DocumentServices services, DocumentArea& area)
    : wxDocManager(0, true)
    , m_services(std::move(services))
    , m_area(area)
{
    AssociateTemplate(new ConfigDocTemplate(*this));
}

ConfigDocManager::~ConfigDocManager()
{
    if (m_closingWindow)
        m_closingWindow->Unbind(wxEVT_CLOSE_WINDOW, &ConfigDocManager::onWindowClose, this);
    // The documents go while this manager is still the one they ask for their services.
    Clear(true);
}

void ConfigDocManager::closeWithWindow(wxWindow& window)
{
    m_closingWindow = &window;
    // Bound after the window's own handler, so called before it.
    window.Bind(wxEVT_CLOSE_WINDOW, &ConfigDocManager::onWindowClose, this);
}

void ConfigDocManager::onWindowClose(wxCloseEvent& event)
{
    if (event.CanVeto() && !askToSaveEveryDocument()) {
        event.Veto();
        return;
    }
    if (!CloseDocuments(!event.CanVeto())) {
        event.Veto();
        return;
    }
    event.Skip();
}

bool ConfigDocManager::askToSaveEveryDocument()
{
    // Every changed document is asked about before any closes: a Cancel to a later question
    // keeps every tab, and the ones answered before it keep their changed mark (a No would
    // otherwise leave unsaved changes looking saved, and closing the tab would not ask again).
    std::vector<wxDocument*> answered;
    for (wxDocument* document : GetDocumentsVector()) {
        const bool changed = document->IsModified();
        if (!document->OnSaveModified()) {
            for (wxDocument* earlier : answered)
                earlier->Modify(true);
            return false;
        }
        if (changed)
            answered.push_back(document);
    }
    return true;
}

ConfigView* ConfigDocManager::makeView()
{
    return m_viewFactory ? m_viewFactory(m_area) : new ConfigView(m_area);
}

CQuorvelinToolkitDoc* ConfigDocManager::newDocument(const std::string& name)
{
    m_services.ui->setNewDocName(name);
    wxDocTemplate* configTemplate = static_cast<wxDocTemplate*>(GetTemplates().GetFirst()->GetData());
    wxDocument* document = configTemplate->CreateDocument(wxString(), wxDOC_NEW);
    if (document == nullptr)
        return nullptr;
    if (!document->OnNewDocument()) {
        document->DeleteAllViews();
        return nullptr;
    }
    if (wxView* view = document->GetFirstView())
        view->Activate(true);
    return static_cast<CQuorvelinToolkitDoc*>(document);
}

CQuorvelinToolkitDoc* ConfigDocManager::openDocument(const std::string& path)
{
    return openAll(path, {});
}

void ConfigDocManager::openDocuments(const std::vector<std::string>& paths)
{
    if (!paths.empty())
        openAll(paths.front(), std::deque<std::string>(paths.begin() + 1, paths.end()));
}

CQuorvelinToolkitDoc* ConfigDocManager::openAll(const std::string& path, std::deque<std::string> more)
{
    if (m_opening) {
        m_waiting.push_back(path);
        m_waiting.insert(m_waiting.end(), more.begin(), more.end());
        return nullptr;
    }
    m_opening = true;
    m_waiting = std::move(more);
    m_notOpened.clear();
    CQuorvelinToolkitDoc* opened = openRead(path);
    while (!m_waiting.empty()) {
        const std::string next = m_waiting.front();
        m_waiting.pop_front();
        openRead(next);
    }
    m_opening = false;
    // Told once the last file has been tried: a hundred thousand files that are missing are
    // one box, not as many.
    if (m_notOpened.count() == 1) {
        ShowErrorBox(nullptr, "Open document", m_firstNotOpened);
    } else if (!m_notOpened.empty()) {
        ShowErrorBox(nullptr, "Open document",
            std::to_string(m_notOpened.count()) + " files were not opened:\n" + m_notOpened.text());
    }
    m_notOpened.clear();
    return opened;
}

void ConfigDocManager::tellNotOpened(const std::string& path, const std::string& text, bool namesFile)
{
    if (!m_opening) {
        ShowErrorBox(nullptr, "Open document", text);
        return;
    }
    // A box of one file says why; a list says which file too.
    if (m_notOpened.empty())
        m_firstNotOpened = text;
    m_notOpened.add(namesFile ? text : "'" + CommonLib::shownShortened(path, kShownPathLength) + "': " + text);
}

CQuorvelinToolkitDoc* ConfigDocManager::openRead(const std::string& path)
{
    // The model would be named "<stem> (Offline)": when one of that name is open already,
    // nothing is read and nothing is said.
    if (!m_services.ui->isConfigNameUnique(std::filesystem::path(path).stem().string(), 0))
        return nullptr;
    ConfigFileRead_s read = readFile(path);
    if (read.code != 0) {
        tellNotOpened(path, configFileErrorText(read.code, path, read.why));
        return nullptr;
    }
    m_readPath = path;
    m_read = std::move(read);
    // The document makes its model from the reading as it is made (CQuorvelinToolkitDoc::OnCreate):
    // one whose model is refused never gets a window.
    wxDocTemplate* configTemplate = static_cast<wxDocTemplate*>(GetTemplates().GetFirst()->GetData());
    wxDocument* document = configTemplate->CreateDocument(fileNameText(path), 0);
    m_read.reset();
    if (document == nullptr)
        return nullptr;
    if (wxView* view = document->GetFirstView())
        view->Activate(true);
    return static_cast<CQuorvelinToolkitDoc*>(document);
}

ConfigFileRead_s ConfigDocManager::readFile(const std::string& path)
{
    const FileReader reader = m_reader ? m_reader : FileReader(readConfigFileWhole);
    std::future<ConfigFileRead_s> reading = m_readingThread.read(reader, path);
    if (reading.wait_for(kReadingUnseen) != std::future_status::ready) {
        const std::string message = "Reading '" + CommonLib::shownShortened(path, kShownPathLength) + "'...";
        wxProgressDialog progress("Open document", wxString::FromUTF8(message), 100,
            wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr, wxPD_APP_MODAL | wxPD_SMOOTH);
        while (reading.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
            progress.Pulse();
    }
    return reading.get();
}

std::optional<ConfigFileRead_s> ConfigDocManager::takeRead(const std::string& path)
{
    if (!m_read || m_readPath != path)
        return std::nullopt;
    std::optional<ConfigFileRead_s> read = std::move(m_read);
    m_read.reset();
    return read;
}

CQuorvelinToolkitDoc* ConfigDocManager::promptAndOpen()
{
    std::string path;
    if (!promptFileName(path, true))
        return nullptr;
    return openDocument(path);
}

CQuorvelinToolkitDoc* ConfigDocManager::activeDocument() const
{
    return m_area.activeDocument();
}

CQuorvelinToolkitDoc* ConfigDocManager::findDocumentOfFile(
    const std::string& path, const CQuorvelinToolkitDoc* other) const
{
    for (std::size_t i = 0; i < m_area.childCount(); ++i) {
        CQuorvelinToolkitDoc* document = m_area.childAt(i)->document();
        if (document != nullptr && document != other && document->GetDocumentSaved() && !document->GetFilename().empty()
            && isSameFile(fileNameBytes(document->GetFilename()), path))
            return document;
    }
    return nullptr;
}

CQuorvelinToolkitDoc* ConfigDocManager::findDocumentForDevice(std::uint64_t deviceId) const
{
    for (std::size_t i = 0; i < m_area.childCount(); ++i) {
        CQuorvelinToolkitDoc* document = m_area.childAt(i)->document();
        if (document != nullptr && document->getControls()
            && document->getControls()->getAttachedDevice() == deviceId)
            return document;
    }
    return nullptr;
}

bool ConfigDocManager::promptFileName(std::string& path, bool open)
{
    if (open)
        path = m_documentsFolder;
    bool chosen = false;
    if (m_prompt) {
        chosen = m_prompt(path, open);
    } else {
        const std::string folder = folderOf(path);
        const std::string name = path.substr(folder.size());
        // A name is bytes (one proposed from a device's name of bytes that are not UTF-8 too):
        // the dialog takes and gives it so.
        wxFileDialog dialog(nullptr, open ? "Open" : "Save As", fileNameText(folder), fileNameText(name),
            "Quorvelin config file (*.quoc)|*.quoc",
            open ? wxFD_OPEN | wxFD_FILE_MUST_EXIST : wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        chosen = dialog.ShowModal() == wxID_OK;
        if (chosen)
            path = fileNameBytes(dialog.GetPath());
    }
    if (chosen)
        m_documentsFolder = folderOf(path);
    return chosen;
}
