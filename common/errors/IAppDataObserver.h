#pragma once
#include <string>

namespace CommonLib {

// How controllers answer windows and dialogs. Called synchronously under the controller's
// mutex: implementations store the JSON and post a message to themselves, never block and
// never call back into the same controller.
class IAppDataObserver {
public:
    virtual ~IAppDataObserver() = default;
    virtual void onUpdateData(const std::string& /*json*/) {}
    virtual void onError(const std::string& /*json*/) {}    // {"error_caption", "error_description"}
    virtual void onSuccess(const std::string& /*json*/) {}  // {"success_caption", "success_description"}
};

} // namespace CommonLib
