#pragma once
#include <cstdint>
#include <memory>
#include <string>

class DocumentControls;

// How a configuration document came into being; it decides what its view asks first.
enum class DocumentOrigin_e {
    NewConfig, // made by the new configuration wizard
    FromDevice, // read from a device
    FromFile, // loaded from a file
};

// What the configuration view uses of its document. The document hands the view the Config
// controller's answers ("controls" to drawDynamicControls, "data" to applyControlsData).
class IConfigViewDocument {
public:
    virtual ~IConfigViewDocument() = default;
    // The document's name: its title and the document parameter of every Config route.
    virtual std::string getTitle() const = 0;
    // The text loaded from the document's file or last received as selected data.
    virtual std::string getSelectedDataText() const = 0;
    virtual std::shared_ptr<DocumentControls> getControls() const = 0;
    virtual DocumentOrigin_e getOrigin() const = 0;
    virtual void setHasWarnings(bool warnings) = 0;
    virtual void setModifiedFlag(bool modified) = 0;
    // A value of the model changed without control data coming back (an edit box being typed
    // in): the document compares its values with those it was loaded with again.
    virtual void valuesEdited() = 0;
    // The configuration wizard; baseModelId and translateType go in and come back. True for OK.
    virtual bool runConfigWizard(std::uint64_t device, const std::string& caption, bool fromDevice, bool edit,
        bool hideCurrentConfig, int& baseModelId, int& translateType)
        = 0;
};
