#pragma once
#include "app/config/files/ConfigFileModel.h"
#include "app/shell/app/ToldList.h"
#include "app/shell/documents/DocumentServices.h"
#include "app/shell/documents/FileReadingThread.h"

#include <wx/docview.h>
#include <wx/weakref.h>

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class ConfigView;
class DocumentArea;
class CQuorvelinToolkitDoc;

// The program's document manager: the configuration documents, their child windows in the
// document area, and the file dialogs of opening and saving, which start in the documents
// folder and afterwards in the folder of the last file chosen.
class ConfigDocManager : public wxDocManager {
public:
    // Replaces the file dialog (tests): the proposal in, the chosen path out; true for OK.
    using FilePrompt = std::function<bool(std::string& path, bool open)>;
    using ViewFactory = std::function<ConfigView*(DocumentArea&)>;
    // Reads a file for opening (readConfigFileWhole unless a test installs another); called on the
    // manager's reading thread, off the window's.
    using FileReader = std::function<ConfigFileRead_s(const std::string& path)>;
    // How long a reading may take before the user is shown that a file is being read.
    static constexpr std::chrono::milliseconds kReadingUnseen { 150 };

    ConfigDocManager(DocumentServices services, DocumentArea& area);
    ~ConfigDocManager() override;

    const DocumentServices& services() const { return m_services; }
    DocumentArea& area() { return m_area; }
    // The view each new document gets; the plain ConfigView until another is installed.
    void setViewFactory(ViewFactory factory) { m_viewFactory = std::move(factory); }
    ConfigView* makeView();
    void setFilePrompt(FilePrompt prompt) { m_prompt = std::move(prompt); }

    // File New: a new configuration document with the given pending name.
    CQuorvelinToolkitDoc* newDocument(const std::string& name);
    // Opens a ".quoc" file as a document of its own; null when it was refused (after a box). The
    // file is read off the window's thread while the window keeps drawing; a reading that takes
    // more than a moment shows a progress dialog, which holds the user's commands meanwhile. A
    // file asked for while another is being read (a second start's) opens after it, and gives
    // null here.
    CQuorvelinToolkitDoc* openDocument(const std::string& path);
    // Opens the files one after the other as openDocument does (the command line's, a second
    // start's). What cannot be opened is told in one box once the last has been tried: the
    // files and why, the first few of them and the count of the rest.
    void openDocuments(const std::vector<std::string>& paths);
    // Why the file at path was not opened (the text names the file, or the list names it before
    // the text): a box of its own, or a line of the one box while files are being opened.
    void tellNotOpened(const std::string& path, const std::string& text, bool namesFile = true);
    void setFileReader(FileReader reader) { m_reader = std::move(reader); }
    // The reading of the file the document at path is made from, once (CQuorvelinToolkitDoc).
    std::optional<ConfigFileRead_s> takeRead(const std::string& path);
    // File Open: asks for the file, then opens it.
    CQuorvelinToolkitDoc* promptAndOpen();
    CQuorvelinToolkitDoc* activeDocument() const;
    // The first open document attached to the device (0: the first offline one), or null.
    CQuorvelinToolkitDoc* findDocumentForDevice(std::uint64_t deviceId) const;
    // The open document, other than other, whose file path is (the same file), or null.
    CQuorvelinToolkitDoc* findDocumentOfFile(const std::string& path, const CQuorvelinToolkitDoc* other) const;

    // The file dialog; path holds the proposal (a save's: the document's own name) and gets the
    // chosen path. True for OK.
    bool promptFileName(std::string& path, bool open);
    const std::string& documentsFolder() const { return m_documentsFolder; }
    void setDocumentsFolder(const std::string& folder) { m_documentsFolder = folder; }

    // Closing the window (the main window, as the program exits) closes the documents first,
    // asking to save each changed one; when the user cancels a save the window stays open,
    // unless its close cannot be refused.
    void closeWithWindow(wxWindow& window);

private:
    void onWindowClose(wxCloseEvent& event);
    // The save question of every changed document, in order; false (and no document closed)
    // when the user cancels one.
    bool askToSaveEveryDocument();
    ConfigFileRead_s readFile(const std::string& path);
    CQuorvelinToolkitDoc* openRead(const std::string& path);
    // Opens path, then whatever was asked for meanwhile, and tells what was not opened.
    CQuorvelinToolkitDoc* openAll(const std::string& path, std::deque<std::string> more);

    DocumentServices m_services;
    FileReader m_reader;
    bool m_opening = false;
    std::deque<std::string> m_waiting;
    ToldList m_notOpened; // of the files being opened
    std::string m_firstNotOpened; // as a box of its own says it
    std::string m_readPath;
    std::optional<ConfigFileRead_s> m_read;
    DocumentArea& m_area;
    ViewFactory m_viewFactory;
    FilePrompt m_prompt;
    std::string m_documentsFolder;
    wxWeakRef<wxWindow> m_closingWindow;
    // Last, so that it ends (after its reading) before what a reader may use.
    FileReadingThread m_readingThread;
};
