#include "app/shell/documents/CQuorvelinToolkitDoc.h"

#include "app/config/controller/ConfigController.h"
#include "app/config/documents/DocumentControls.h"
#include "app/config/documents/DocumentJson.h"
#include "app/config/documents/ZAVDocumentControls.h"
#include "app/config/families/ModelFamilies.h"
#include "app/config/files/ConfigFile.h"
#include "app/config/files/ConfigFileModel.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/shell/app/MessageBoxes.h"
#include "app/shell/app/UIManager.h"
#include "app/shell/documents/ConfigDocManager.h"
#include "app/shell/documents/ConfigView.h"
#include "app/shell/documents/FileNameText.h"
#include "common/errors/QVNErrorCode.h"
#include "common/kit/ProductDatabase.h"
#include "common/support/DegreeSigns.h"
#include "common/support/ShownText.h"

#include <wx/msgdlg.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>

namespace {

namespace pt = boost::property_tree;

const char* const kConfigController = "Config";

// A standard exception's text, or the property-tree error's.
template <typename Call> std::string failureOf(Call call)
{
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

} // namespace

CQuorvelinToolkitDoc::CQuorvelinToolkitDoc() = default;

CQuorvelinToolkitDoc::~CQuorvelinToolkitDoc()
{
    if (!m_modelName.empty() && services().routes)
        services().routes->removeNamedObserver(kConfigController, m_modelName, this);
}

ConfigDocManager& CQuorvelinToolkitDoc::manager() const
{
    return *static_cast<ConfigDocManager*>(GetDocumentManager());
}

const DocumentServices& CQuorvelinToolkitDoc::services() const
{
    return manager().services();
}

void CQuorvelinToolkitDoc::setModelName(const std::string& name)
{
    RouteHandler& routes = *services().routes;
    if (!m_modelName.empty())
        routes.removeNamedObserver(kConfigController, m_modelName, this);
    m_modelName = name;
    routes.addNamedObserver(kConfigController, m_modelName, this);
    // The title is what the tab and the window list show; a name made from a file's name keeps
    // that name's bytes and characters only in the model's name.
    SetTitle(wxString::FromUTF8(CommonLib::shownText(m_modelName)));
    for (wxView* view : GetViewsVector())
        if (auto* config = dynamic_cast<ConfigView*>(view))
            config->OnUpdate(nullptr, nullptr);
}

std::string CQuorvelinToolkitDoc::createModel(
    const std::string& name, std::uint64_t device, int baseModelId, int translateType, bool synchronised)
{
    return failureOf([&] {
        const std::string modelName
            = services().routes->createConfigDocument(name, device, baseModelId, translateType, synchronised);
        auto config = std::dynamic_pointer_cast<ConfigController>(services().routes->getController(kConfigController));
        m_controls = config ? config->document(modelName) : nullptr;
        setModelName(modelName);
    });
}

void CQuorvelinToolkitDoc::dropModel()
{
    closeModel();
    if (!m_modelName.empty())
        services().routes->removeNamedObserver(kConfigController, m_modelName, this);
    m_modelName.clear();
    m_controls.reset();
}

void CQuorvelinToolkitDoc::closeModel()
{
    if (m_modelName.empty() || services().ui == nullptr)
        return;
    services().ui->closeDoc(m_modelName);
    m_controls.reset();
}

bool CQuorvelinToolkitDoc::runConfigWizard(ConfigWizardRequest& request)
{
    if (!services().runWizard) {
        ShowErrorBox(nullptr, request.caption, "The configuration wizard is not available.");
        return false;
    }
    if (request.edit && m_controls) {
        request.translateType = m_controls->getTranslateType();
        request.presetName = m_controls->getDescription();
    }
    return services().runWizard(request);
}

bool CQuorvelinToolkitDoc::OnNewDocument()
{
    UIManager& ui = *services().ui;
    const int mode = ui.getCurrentMenuId();
    std::uint64_t device = 0;
    int baseModelId = 0;
    if (mode == CONFIG_MODE_FROM_DEVICE) {
        device = ui.getSelectedDevice();
        if (device == 0) {
            ShowMessageBox(nullptr, "Load configuration from device",
                "Network device list has changed whilst loading device configuration, please repeat operation.",
                wxICON_WARNING | wxOK);
            return false;
        }
        baseModelId = QuorKitLib::modelFamilyOf(static_cast<std::uint16_t>(ui.getDeviceModelId(device)));
    }
    // Every mode but a read from a device makes a new configuration from a preset: a document
    // always has its model.
    int translateType = 1;
    bool synchronised = false;
    if (mode != CONFIG_MODE_FROM_DEVICE || ui.getNewDocName().empty()) {
        ConfigWizardRequest request;
        request.deviceId = device;
        request.caption = "New Device Configuration";
        request.fromDevice = mode == CONFIG_MODE_FROM_DEVICE;
        request.hideCurrentConfiguration = true;
        request.baseModelId = baseModelId;
        request.translateType = translateType;
        if (!runConfigWizard(request))
            return false;
        baseModelId = request.baseModelId;
        translateType = request.translateType;
    } else {
        translateType = QuorKitLib::productDatabaseIndex(baseModelId);
        synchronised = true;
    }
    Modify(false);
    SetDocumentSaved(false);
    if (const std::string failure = createModel(ui.getNewDocName(), device, baseModelId, translateType, synchronised);
        !failure.empty()) {
        ShowErrorBox(nullptr, "New document", failure);
        return false;
    }
    // A configuration the wizard made (a blank device's too) tells what its page leaves out; a
    // device's read, what it read too.
    if (synchronised)
        tellUnshownValues();
    else
        tellGaugeFilesLeftOut();
    return true;
}

void CQuorvelinToolkitDoc::tellUnshownValues() const
{
    auto* engineMonitor = dynamic_cast<ZAVDocumentControls*>(m_controls.get());
    const std::string text = engineMonitor != nullptr ? engineMonitor->readText() : std::string();
    if (!text.empty())
        ShowMessageBox(nullptr, "Load configuration from device", text, wxICON_WARNING | wxOK);
}

void CQuorvelinToolkitDoc::tellGaugeFilesLeftOut() const
{
    auto* engineMonitor = dynamic_cast<ZAVDocumentControls*>(m_controls.get());
    const std::string text = engineMonitor != nullptr ? engineMonitor->gaugeFilesLeftOutText() : std::string();
    if (!text.empty())
        ShowMessageBox(nullptr, "New document", text, wxICON_WARNING | wxOK);
}

bool CQuorvelinToolkitDoc::OnCreate(const wxString& path, long flags)
{
    if ((flags & wxDOC_NEW) == 0 && !path.empty() && !OnOpenDocument(path))
        return false;
    return wxDocument::OnCreate(path, flags);
}

bool CQuorvelinToolkitDoc::OnOpenDocument(const wxString& path)
{
    const std::string file = fileNameBytes(path);
    const std::string stem = std::filesystem::path(file).stem().string();
    // The manager has read the file already, off the GUI thread; a document opened otherwise
    // reads it here.
    std::optional<ConfigFileRead_s> read = manager().takeRead(file);
    if (!read) {
        if (!services().ui->isConfigNameUnique(stem, 0))
            return false;
        read = readConfigFileWhole(file);
    }
    if (read->code != 0) {
        manager().tellNotOpened(file, configFileErrorText(read->code, file, read->why));
        return false;
    }
    m_selectedDataText = std::move(read->text);
    std::string failure;
    try {
        failure = createModel(stem, 0, read->model.baseModelId, read->model.translateType, true);
        if (failure.empty())
            failure = applyFileContent();
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (!failure.empty()) {
        // The controller's reason is about the content; the file is named where it is listed.
        manager().tellNotOpened(file, failure, false);
        dropModel();
        return false;
    }
    SetFilename(path, false);
    SetDocumentSaved(true);
    Modify(false);
    tellUnlistedGauges();
    tellFileValues(noCharactersText(m_selectedDataText, read->noCharacters));
    return true;
}

void CQuorvelinToolkitDoc::tellUnlistedGauges() const
{
    auto* engineMonitor = dynamic_cast<ZAVDocumentControls*>(m_controls.get());
    if (engineMonitor == nullptr)
        return;
    const std::string text = engineMonitor->gaugesText();
    if (!text.empty())
        ShowMessageBox(nullptr, "Open document", text, wxICON_WARNING | wxOK);
}

void CQuorvelinToolkitDoc::tellFileValues(const std::string& noCharacters)
{
    const std::string notes = m_controls ? m_controls->valueNotesText() : std::string();
    const std::string text = noCharacters + (noCharacters.empty() || notes.empty() ? "" : "\n\n") + notes;
    if (!text.empty())
        ShowMessageBox(nullptr, "Open document", text, wxICON_WARNING | wxOK);
    // What stands for text of no character is not what the file holds.
    m_fileLacksValues = !noCharacters.empty() || (m_controls && m_controls->lacksValues());
    if (m_fileLacksValues)
        Modify(true);
}

std::string CQuorvelinToolkitDoc::applyFileContent()
{
    // The Config controller checks the file's values (family, base configuration, database image)
    // before they become the model's; its refusal comes as an exception or an error reply.
    std::string body = m_selectedDataText;
    return callTellingFailure("api/Config/SetConfigData", "put", body, { m_modelName });
}

std::string CQuorvelinToolkitDoc::callTellingFailure(
    const std::string& route, const std::string& method, std::string& body, const std::vector<std::string>& parameters)
{
    m_keepingErrors = true;
    m_keptError.clear();
    std::string failure = failureOf([&] { services().routes->dispatch(route, method, body, parameters); });
    m_keepingErrors = false;
    if (failure.empty() && !m_keptError.empty()) {
        try {
            failure = readDocumentJson(m_keptError).get<std::string>("error_description");
        } catch (const std::exception&) {
            failure = m_keptError;
        }
    }
    return failure;
}

bool CQuorvelinToolkitDoc::onSaveCommand()
{
    return confirmNoWarnings() && SaveAs();
}

bool CQuorvelinToolkitDoc::Save()
{
    if (!confirmNoWarnings())
        return false;
    if (GetFilename().empty() || !GetDocumentSaved())
        return SaveAs();
    return OnSaveDocument(GetFilename());
}

bool CQuorvelinToolkitDoc::SaveAs()
{
    // The proposal is this document's own file, or else its own name in the folder of the last
    // file: never another tab's, though the active tab may be another (a send from a file's tab
    // asks the tab it replaces to save first).
    std::string path = fileNameBytes(GetFilename());
    if (path.empty() && m_controls)
        path = manager().documentsFolder() + m_controls->getDescription() + "." + getFileExtension();
    if (!manager().promptFileName(path, false))
        return false;
    // The dialog adds no extension; a file without one would not open again.
    if (!isConfigFileName(path))
        path += "." + getFileExtension();
    return OnSaveDocument(fileNameText(path));
}

bool CQuorvelinToolkitDoc::OnSaveDocument(const wxString& path)
{
    // The file of another tab: written over, that tab would go on showing what the file no
    // longer holds, and close without a question.
    const std::string file = fileNameBytes(path);
    if (const CQuorvelinToolkitDoc* holder = manager().findDocumentOfFile(file, this)) {
        ShowErrorBox(nullptr, "Save configuration",
            "'" + file + "' is open in the tab '" + holder->modelName() + "'. Save '" + m_modelName
                + "' under another name, or close that tab first.");
        return false;
    }
    // The data first: a refused request leaves whatever file the user chose as it was.
    m_selectedDataRead = false;
    if (!services().ui->callRoute("api/Config/selected_data", "get", std::string(), { m_modelName }))
        return false;
    // Nor is a file written that would not open again: data whose reply could not be read (told
    // as it came), or text the file's reader does not take as a configuration.
    ConfigFileModel model;
    std::string why;
    if (!m_selectedDataRead || readConfigFileModel(m_selectedDataText, model, &why) != QVN_SUCCESS) {
        ShowErrorBox(nullptr, "Save configuration",
            "'" + CommonLib::shownShortened(file, kShownPathLength) + "' was not written: the configuration's data "
                + "could not be read as a configuration" + (why.empty() ? std::string() : " (" + why + ")")
                + ", and a file of them would not open again. A file that was there is unchanged.");
        return false;
    }
    const int rc = writeConfigFile(file, m_selectedDataText);
    if (rc != 0) {
        const int failed = errno;
        ShowErrorBox(
            nullptr, "Save configuration", configFileErrorText(rc, file, failed != 0 ? std::strerror(failed) : ""));
        return false;
    }
    // The document's own file now gives every value.
    const wxString own = GetFilename();
    if (own.empty() || !GetDocumentSaved() || own == path)
        m_fileLacksValues = false;
    Modify(false);
    // A document opened from a file and saved under another name: the copy opens as a document
    // of its own.
    if (!own.empty() && GetDocumentSaved() && own != path) {
        services().ui->setCurrentMenuId(CONFIG_MODE_FROM_FILE);
        manager().openDocument(file);
    }
    return true;
}

bool CQuorvelinToolkitDoc::OnSaveModified()
{
    return askToSave("Do you want to save changes to " + m_modelName + "?");
}

bool CQuorvelinToolkitDoc::askToSaveBeforeReplacement(const std::string& replacedBy)
{
    return askToSave("Sending '" + replacedBy + "' to the device replaces '" + m_modelName
        + "' in its tab.\n\nDo you want to save changes to " + m_modelName + " first?");
}

bool CQuorvelinToolkitDoc::askToSave(const std::string& question)
{
    if (!IsModified())
        return true;
    const int answer = ShowMessageBox(nullptr, "Quorvelin Toolkit", question, wxICON_QUESTION | wxYES_NO | wxCANCEL);
    if (answer == wxYES)
        return Save();
    if (answer == wxNO) {
        Modify(false);
        return true;
    }
    return false;
}

void CQuorvelinToolkitDoc::Modify(bool modified)
{
    if (modified == IsModified())
        return;
    wxDocument::Modify(modified);
    UpdateAllViews();
}

bool CQuorvelinToolkitDoc::confirmNoWarnings()
{
    if (!m_hasWarnings)
        return true;
    ShowErrorBox(nullptr, "Save configuration",
        "Please fix warnings in active configuration first ('" + m_modelName + "')");
    return false;
}

void CQuorvelinToolkitDoc::onSentToDevice(std::uint64_t, const std::string& newName, const std::string&)
{
    // The registration follows the new name, so that replies about the renamed model still come.
    if (!newName.empty() && newName != m_modelName)
        setModelName(newName);
    // The page shows what the device now holds, also where a value it kept was sent as another.
    auto* engineMonitor = dynamic_cast<ZAVDocumentControls*>(m_controls.get());
    if (engineMonitor != nullptr)
        engineMonitor->showImageSent();
    m_snapshot.clear();
    takeSnapshot();
    m_deviceContentUnknown = false;
    m_deviceHoldsSnapshot = true;
    if (m_controls)
        m_controls->setUnsynchronisedReason({});
    // The transfer has set the model's state already: the views are told whatever changes here.
    showState(false, true, true);
    if (engineMonitor != nullptr && services().ui != nullptr)
        services().ui->callRoute("api/Config/all_data", "get", std::string(), { m_modelName });
}

void CQuorvelinToolkitDoc::onDeviceContentUnknown()
{
    m_deviceContentUnknown = true;
    if (m_controls)
        m_controls->setUnsynchronisedReason({});
    showState(true, false, true);
}

void CQuorvelinToolkitDoc::takeSnapshot()
{
    if (!m_controls)
        return;
    m_snapshot.take(*m_controls);
    // A configuration made for a blank device, or one whose send did not complete, is not what
    // the device holds, even once its values are edited back to those it was made with.
    m_deviceHoldsSnapshot = m_controls->isSynchronised();
}

void CQuorvelinToolkitDoc::showState(bool modified, bool synchronised, bool showAnyway)
{
    bool syncChanged = false;
    if (m_controls) {
        const bool before = m_controls->isSynchronised();
        m_controls->setSynchronised(synchronised);
        syncChanged = m_controls->isSynchronised() != before;
    }
    // The views show both states; a change of the modified flag updates them itself.
    if (modified != IsModified())
        Modify(modified);
    else if (syncChanged || showAnyway)
        UpdateAllViews();
}

void CQuorvelinToolkitDoc::compareWithSnapshot()
{
    if (!m_controls || !m_snapshot.isTaken())
        return;
    const bool changed = m_deviceContentUnknown || m_fileLacksValues || m_snapshot.differsFrom(*m_controls);
    // The values the device took, but a custom gauge changed in its folder since: a send writes
    // the gauge as the folder holds it now, which the device does not hold.
    const std::string parted
        = changed || !m_deviceHoldsSnapshot ? std::string() : m_snapshot.partedCurvesText(*m_controls);
    const bool reasonChanged = parted != m_controls->unsynchronisedReason();
    m_controls->setUnsynchronisedReason(parted);
    showState(changed, m_deviceHoldsSnapshot && !changed && parted.empty(), reasonChanged);
}

void CQuorvelinToolkitDoc::onUpdateData(const std::string& text)
{
    if (text.empty())
        return;
    const std::string reply = CommonLib::withoutDegreeSigns(text);
    std::string failure = failureOf([&] {
        const pt::ptree tree = readDocumentJson(reply);
        const std::string type = tree.get<std::string>("type");
        if (type == "LoadFromDevice")
            return;
        m_hasWarnings = false;
        if (type == "selected_data") {
            m_selectedDataText = reply;
            m_selectedDataRead = true;
        }
        bool dataSeen = false;
        for (wxView* view : GetViewsVector()) {
            auto* config = dynamic_cast<ConfigView*>(view);
            if (config == nullptr)
                continue;
            if (type == "data") {
                config->applyData(tree);
                dataSeen = true;
            } else if (type == "controls") {
                config->buildControls(tree, m_controls ? m_controls->getBaseModelId() : 0);
            }
            if (config->hasWarnings())
                m_hasWarnings = true;
        }
        if (dataSeen) {
            if (!m_snapshot.isTaken())
                takeSnapshot();
            else
                compareWithSnapshot();
        }
    });
    if (!failure.empty())
        ShowErrorBox(nullptr, "Device Configuration", "invalid JSON with Error:'" + failure + "'");
}

void CQuorvelinToolkitDoc::onError(const std::string& reply)
{
    if (m_keepingErrors) {
        m_keptError = reply;
        return;
    }
    if (services().errorSink != nullptr)
        services().errorSink->onError(reply);
}
