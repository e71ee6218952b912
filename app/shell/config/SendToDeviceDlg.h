#pragma once
#include "app/gui/dialogs/QuorDialogMFC.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class wxChoice;
class wxStaticText;
class wxTextCtrl;

namespace Shell {

// A device that can take the active configuration, as the device list shows it.
struct SendToDeviceEntry {
    std::uint64_t deviceId = 0;
    std::string label;
};

// What the dialog asks of the open configuration documents.
struct SendToDeviceLookups {
    // The title of an open configuration, other than the one being sent, that is attached to
    // the device; empty when there is none.
    std::function<std::string(std::uint64_t)> attachedElsewhere;
    // The device's description for the question; the list entry's label when unset.
    std::function<std::string(std::uint64_t)> deviceDescription;
};

// Chooses the device that is to receive the active configuration and lets the user rename the
// configuration before it is sent. OK answers wxID_OK with the chosen device and name; the
// dialog calls no route itself.
class SendToDeviceDlg : public QuorDialogMFC {
public:
    static constexpr int kMaxNameLength = 30;
    static constexpr int kDeviceListId = 372;
    static constexpr int kNameId = 350;
    static constexpr int kInfoId = 399;

    // preselected: the label of the device the configuration is attached to, when that device
    // is in the list; else empty (the first device is chosen).
    SendToDeviceDlg(std::vector<SendToDeviceEntry> devices, std::string preselected, std::string configName,
        SendToDeviceLookups lookups, wxWindow* parent = nullptr);

    std::uint64_t getSelectedDevice() const { return m_selectedDevice; }
    const std::string& getConfigName() const { return m_configName; }

    wxChoice* deviceList() const { return m_deviceList; }
    wxTextCtrl* nameBox() const { return m_nameBox; }
    wxStaticText* infoText() const { return m_info; }

    // The OK button's work: the choice is kept, and the dialog ends unless the user declines
    // to take the device from another configuration.
    void onOk();

private:
    void build();
    // True when the dialog is to stay open: the chosen device belongs to another open
    // configuration and the user did not agree to take it over.
    bool confirmReplaceAttachment();

    std::vector<SendToDeviceEntry> m_devices;
    std::string m_preselected;
    std::string m_configName;
    // The name the caller gave, which the box shows (nameInBox).
    std::string m_givenName;
    SendToDeviceLookups m_lookups;
    std::uint64_t m_selectedDevice = 0;
    wxChoice* m_deviceList = nullptr;
    wxTextCtrl* m_nameBox = nullptr;
    wxStaticText* m_info = nullptr;
};

} // namespace Shell
