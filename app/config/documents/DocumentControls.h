#pragma once
#include "app/config/enablelists/PGNEnableList.h"
#include "common/json/JsonMembers.h"

#include <boost/property_tree/ptree_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace CommonLib {
class IGridObserver;
}

namespace StandardsLib {
class IDBBuilder;
}

namespace QuorKitLib {
class IUiClient;
class MemBlocks;
class NMEADeviceInfo;
class UiClients;
} // namespace QuorKitLib

// The numbers of a database's build stamp.
struct DocumentBuildStamp {
    std::uint64_t time = 0;
    std::uint32_t n2kBuildNumber = 0;
    std::uint32_t n2kVersionSupported = 0;
    std::uint32_t n183BuildNumber = 0;
    std::uint32_t n183VersionSupported = 0;
};

// What applying a configuration's data left for the user to know of one control, named as its
// page labels it: a value the data do not give (beside empty; text is what the page shows in its
// place), or a value kept as the data give it that none of the page's choices names (text, and
// beside: what it is beside them). With leftOut, something the data give that the configuration
// has no place for and leaves out: control says where it is (empty: among the file's own
// members), beside what it is ("member", "control", "row"), text its name as given.
struct ValueNote_s {
    std::string control;
    std::string text;
    std::string beside;
    bool leftOut = false;
};

// One device configuration that the user edits: the configuration database of one product
// family (its builder), the document's name and description, the device it is attached to (0:
// offline) and whether that device holds the same configuration. It describes the builder's UI
// clients as the JSON controls and data the configuration views read, applies edits by control
// name, and turns the database into the flash image a transfer writes, and back.
//
// Not locked: the controller that keeps the document serialises its use.
class DocumentControls {
public:
    virtual ~DocumentControls();
    DocumentControls(const DocumentControls&) = delete;
    DocumentControls& operator=(const DocumentControls&) = delete;

    // A family that cannot take the device throws std::runtime_error with its reason.
    virtual bool acceptsDevice(const std::shared_ptr<QuorKitLib::NMEADeviceInfo>& device);
    // The device's own settings kept outside the database: QVN_ERR_CFG_NOT_SUPPORTED unless the
    // family has some.
    virtual int readFromDevice();
    virtual int writeToDevice();
    virtual void bindGridObservers(CommonLib::IGridObserver* pgnObserver, CommonLib::IGridObserver* sentenceObserver);

    const std::string& getName() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    const std::string& getDescription() const { return m_description; }
    void setDescription(const std::string& description) { m_description = description; }
    const std::string& getConnectionText() const { return m_connectionText; }
    const std::string& getStatusText() const { return m_statusText; }
    std::uint64_t getAttachedDevice() const { return m_attachedDevice; }
    // The connection text names the device; the sync flag and status text stay.
    void attachToDevice(std::uint64_t deviceId, const std::string& deviceName);
    bool isSynchronised() const { return m_synchronised; }
    // Offline documents keep their flag.
    void setSynchronised(bool synchronised);
    // What the configuration does not know of its device's settings although it is synchronized
    // with it, as its status text adds it ("the gateway's P-code setting is not known"); empty
    // when it knows them all.
    virtual std::string unknownSettingsText() const { return {}; }
    // Why the configuration is not synchronised with its device although its values are those the
    // device took (a custom gauge's curve changed in its folder since), as its status text adds
    // it; empty when there is no such reason.
    const std::string& unsynchronisedReason() const { return m_unsynchronisedReason; }
    void setUnsynchronisedReason(std::string reason);
    void updateStatusText();
    int getBaseModelId() const { return m_baseModelId; }
    void setBaseModelId(int baseModelId) { m_baseModelId = baseModelId; }
    int getTranslateType() const;
    // Applies the type's defaults when it changed; a change leaves the document unsynchronised.
    bool setTranslateType(int translateType);
    bool isDatabaseBlank() const;
    DocumentBuildStamp getBuildStamp() const;

    // Builds the image to write (writing its "_written" report); it stays the document's.
    QuorKitLib::MemBlocks* buildDatabaseImage();
    // The image built last; empty before the first build.
    QuorKitLib::MemBlocks& databaseImage() { return *m_image; }
    // 0, or the builder's code (no report then); a success writes the "_read" report.
    virtual int loadDatabaseImage(const std::vector<std::uint8_t>& bytes);
    // The device's receive, transmit and period settings go into the PGN entries, each setting
    // that differed marked as the device's.
    void applyPgnEnableLists(std::shared_ptr<const QuorKitLib::PGNEnableList> lists);

    StandardsLib::IDBBuilder& getBuilder() { return *m_builder; }
    QuorKitLib::UiClients& getUiClients();
    // The raw database image as hex text, appended.
    void getDatabaseHex(std::string& out) const;
    const std::vector<QuorKitLib::IUiClient*>& describedControls() const { return m_described; }
    // The described control of that name; null for a name never described.
    QuorKitLib::IUiClient* findDescribed(const std::string& name) const;

    // The JSON forms of controls and their data (Data model of the configuration routes).
    void describeLabel(QuorKitLib::IUiClient* client, boost::property_tree::ptree& list);
    // Lists the client among the described controls once, however often it is described.
    void describeControl(QuorKitLib::IUiClient* client, boost::property_tree::ptree& list);
    void describeData(QuorKitLib::IUiClient* client, boost::property_tree::ptree& list);
    void describeAllData(boost::property_tree::ptree& list);
    // Sets the named control's value (commit: the control lost focus) and appends the data of
    // the control, of the clients that reflect it and of every control with a warning. False
    // when there is nothing to report. std::runtime_error for a name never described.
    bool changeControlValue(
        const std::string& controlName, const std::string& value, boost::property_tree::ptree& list, bool commit);

    // The gateway's flat control list and the engine monitor's groups.
    void describeGlobalControls(boost::property_tree::ptree& list);
    void describeGroups(boost::property_tree::ptree& list);
    // The described controls' current texts, and back. A gauge the lists do not hold keeps the
    // text the data give (the data carry its block where the document holds one, "gauge_block"
    // as hexadecimal text), so that a configuration always opens as it was written. Setting them
    // checks every value (std::runtime_error naming the first that the control does not take, or
    // a control given twice) and adds to the notes each value the data do not give, each kept
    // beyond the page's choices and each control or member the data give that the page has not.
    // objects: which of the tree's values the text it was read from wrote as objects; by
    // default, those the tree shows as objects.
    void getSelectedControls(boost::property_tree::ptree& list);
    void setSelectedControls(const boost::property_tree::ptree& tree, const CommonLib::JsonTextObjects& objects = {});
    // The notes of the configuration's data being applied: cleared before, added to while.
    void clearValueNotes() { m_valueNotes.clear(); }
    void addValueNote(ValueNote_s note) { m_valueNotes.push_back(std::move(note)); }
    // The data last applied do not give some value, or give something the configuration leaves
    // out: the configuration is not what its data hold.
    bool lacksValues() const;
    // What applying the data noted, as the user is told it: one part for the values not given, one
    // for those kept, one for what is left out, each listing a bounded number; empty when there
    // are none.
    std::string valueNotesText() const;
    // The control as its page labels it: the channel and the column ("G1 Gauge") for a
    // channel's selector, else the control's own label (its name where it has none).
    std::string pageLabel(const QuorKitLib::IUiClient& client) const;
    // Reads the custom gauges again into every gauge selector; their data as a "data" message.
    std::string& refreshGaugeSelectors(std::string& out);

protected:
    DocumentControls(std::string description, std::string name, int baseModelId, std::uint64_t deviceId,
        bool synchronised, int translateType);

private:
    std::vector<QuorKitLib::IUiClient*> m_described; // not owned: the builder's clients
    std::vector<ValueNote_s> m_valueNotes;
    std::string m_name;
    std::string m_connectionText;
    std::string m_statusText;
    std::string m_unsynchronisedReason;
    std::unique_ptr<QuorKitLib::MemBlocks> m_image;
    std::string m_description;
    bool m_synchronised;
    std::unique_ptr<StandardsLib::IDBBuilder> m_builder;
    std::uint64_t m_attachedDevice;
    int m_baseModelId;
};
