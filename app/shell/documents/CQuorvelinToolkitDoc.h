#pragma once
#include "app/config/files/ConfigSnapshot.h"
#include "app/shell/documents/DocumentServices.h"
#include "common/errors/IAppDataObserver.h"

#include <wx/docview.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ConfigDocManager;
class DocumentControls;

// One open device configuration. The configuration model lives in the Config controller under
// the document's name, which is also its title; the document keeps a reference to it, observes
// the controller's replies under that name and hands them to its views. It owns the text of its
// ".quoc" file, how a new configuration comes to be (new from a preset, read from a device,
// opened from a file), whether it has been changed since it was loaded, and the rule that a
// configuration with warnings is not saved.
class CQuorvelinToolkitDoc : public wxDocument, public CommonLib::IAppDataObserver {
public:
    CQuorvelinToolkitDoc();
    ~CQuorvelinToolkitDoc() override;

    // A document opened from its file reads the file, makes its model and fills it before it
    // gets a window: a file that cannot be opened is told in a box with no empty tab behind it,
    // and the document goes without ever being shown.
    bool OnCreate(const wxString& path, long flags) override;
    bool OnNewDocument() override;
    bool OnOpenDocument(const wxString& path) override;
    // Writes the file; a file that another open document holds is refused in a box naming it.
    bool OnSaveDocument(const wxString& path) override;
    // A document opened from a file saves there; a new one asks for a name. Warnings stop both.
    bool Save() override;
    // Asks for a file name, proposing the document's own file or name, and saves there; the
    // document keeps its own path and title.
    bool SaveAs() override;
    bool OnSaveModified() override;
    // A send is to put the configuration titled replacedBy in this document's place: a changed
    // document asks whether to save first. False on Cancel or a failed save.
    bool askToSaveBeforeReplacement(const std::string& replacedBy);
    void Modify(bool modified) override;

    void onUpdateData(const std::string& reply) override;
    void onError(const std::string& reply) override;

    // The Save command: every save asks for the file name.
    bool onSaveCommand();
    // True without warnings; otherwise tells the user and answers false.
    bool confirmNoWarnings();
    // Runs the configuration wizard; true on OK.
    bool runConfigWizard(ConfigWizardRequest& request);
    // After the configuration was sent to a device, under its new name when one is given.
    void onSentToDevice(std::uint64_t deviceId, const std::string& newName, const std::string& description);
    // The device may not hold what the document shows (a send did not complete, or has not run
    // yet): the document counts as changed and not synchronised, whatever its values, until a
    // send succeeds.
    void onDeviceContentUnknown();
    // A route call about this document whose failure is the caller's to tell: the exception's
    // text or the error reply's description, empty on success. Nothing is shown.
    std::string callTellingFailure(const std::string& route, const std::string& method, std::string& body,
        const std::vector<std::string>& parameters);
    void setHasWarnings(bool warnings) { m_hasWarnings = warnings; }
    bool hasWarnings() const { return m_hasWarnings; }
    std::shared_ptr<DocumentControls> getControls() const { return m_controls; }
    // The name under which the Config controller keeps the model; empty before it has one.
    const std::string& modelName() const { return m_modelName; }
    const std::string& getSelectedDataText() const { return m_selectedDataText; }
    static std::string getFileExtension() { return "quoc"; }
    void takeSnapshot();
    // Marks the document changed and its device not synchronised when a value differs from the
    // snapshot, and unchanged and synchronised again when none does. Nothing before the snapshot.
    void compareWithSnapshot();
    // The child window is going: the Config controller drops the model.
    void closeModel();

private:
    ConfigDocManager& manager() const;
    const DocumentServices& services() const;
    // Creates the model under a name formed from name and device, registers for its replies and
    // takes its name as title. The reason when it could not be made, for the caller to tell.
    std::string createModel(
        const std::string& name, std::uint64_t device, int baseModelId, int translateType, bool synchronised);
    // The file's values into the model, checked by the Config controller; the reason when refused.
    std::string applyFileContent();
    // A file whose gauges this computer does not have opens with them, and says which and what
    // is missing, in one box; so does one whose curves do not fit in the engine monitor.
    void tellUnlistedGauges() const;
    // A file that does not give every value, or gives some beyond the page's choices, says which
    // in one box, after what its text held that is no character (noCharacters, told first); one
    // that does not give every value or held such text counts as changed until it is saved.
    void tellFileValues(const std::string& noCharacters);
    // A device's configuration read with values the page cannot show as the device holds them
    // says which in one box (it is not synchronised with the device until it is sent), and with
    // them the curves kept under names of other gauges of this computer or that the page cannot
    // read as a gauge's, and the custom gauge files no list offers (ZAVDocumentControls::readText).
    void tellUnshownValues() const;
    // An engine monitor's configuration the wizard made tells the custom gauge files no list
    // offers.
    void tellGaugeFilesLeftOut() const;
    void dropModel();
    // The save question of a changed document: Yes saves, No lets the changes go, Cancel (or a
    // save that failed) answers false. True at once for an unchanged document.
    bool askToSave(const std::string& question);
    void setModelName(const std::string& name);
    // Sets both states the page shows, and has the views show them when either changed, or
    // anyway when asked (the model's state may have been changed behind the document's back).
    void showState(bool modified, bool synchronised, bool showAnyway = false);

    std::string m_selectedDataText;
    // A "selected_data" reply was read into m_selectedDataText since the save asked for it.
    bool m_selectedDataRead = false;
    bool m_hasWarnings = false;
    std::shared_ptr<DocumentControls> m_controls;
    ConfigSnapshot m_snapshot;
    std::string m_modelName;
    // During callTellingFailure an error reply for the document is the call's failure.
    bool m_keepingErrors = false;
    std::string m_keptError;
    bool m_deviceContentUnknown = false;
    // The document's file does not give every value the configuration holds.
    bool m_fileLacksValues = false;
    // The device held the snapshot's values when it was taken (read from it, or sent to it).
    bool m_deviceHoldsSnapshot = false;
};
