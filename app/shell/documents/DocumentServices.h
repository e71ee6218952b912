#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class RouteHandler;
class UIManager;
namespace CommonLib {
class IAppDataObserver;
}

// The creation modes a configuration document reads from the UI facade's current menu command.
enum ConfigDocumentMode_e {
    CONFIG_MODE_NEW = 10000,         // "New Config": a blank configuration from a preset
    CONFIG_MODE_FROM_DEVICE = 10001, // "Load from Device"
    CONFIG_MODE_FROM_FILE = 10003    // "Load from File", and a copy just saved under a new name
};

// What the configuration wizard is asked and answers (the wizard itself lives with the
// program's dialogs). The base model and translate type go in as presets and come out as chosen;
// the chosen name is stored as the UI facade's pending document name.
struct ConfigWizardRequest {
    std::uint64_t deviceId = 0;
    std::string caption;
    bool fromDevice = false;
    bool edit = false;
    bool hideCurrentConfiguration = false;
    int baseModelId = 0;
    int translateType = 1;
    std::string presetName; // edit only: the model's description
};

// What the configuration documents need of the program around them; the document manager holds
// one for all its documents.
struct DocumentServices {
    std::shared_ptr<RouteHandler> routes;
    UIManager* ui = nullptr;
    // Error replies of the Config controller for a document go here (the main frame).
    CommonLib::IAppDataObserver* errorSink = nullptr;
    // Runs the configuration wizard; true on OK. Without one a new configuration cannot be made.
    std::function<bool(ConfigWizardRequest&)> runWizard;
};
