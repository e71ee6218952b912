#pragma once
#include "common/errors/IAppDataObserver.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Shell {

class DeviceMenuRouting;

// Observer of the "DeviceMenu" controller: each reply fills its device's menu set; a reply
// about the device the user chose ("select_tab") makes it the selected one, the replies about
// every device leave the selection alone; an empty reply selects no device. Replies that
// arrive on another thread are carried out on the GUI thread.
class DeviceMenusObserver : public CommonLib::IAppDataObserver {
public:
    using ErrorReporter = std::function<void(const std::string& caption, const std::string& text)>;

    // changed runs after every reply that changed the sets or the selection.
    DeviceMenusObserver(DeviceMenuRouting& routing, ErrorReporter report, std::function<void()> changed);
    // Brings forward the document of a device the user chose (0: an offline one); unset, no
    // document is shown.
    void setShowDocument(std::function<void(std::uint64_t)> show) { m_showDocument = std::move(show); }
    ~DeviceMenusObserver() override;

    void onUpdateData(const std::string& json) override;
    void onError(const std::string& json) override;

private:
    void apply(const std::string& json);

    DeviceMenuRouting& m_routing;
    ErrorReporter m_report;
    std::function<void()> m_changed;
    std::function<void(std::uint64_t)> m_showDocument;
    // Tells replies queued for the GUI thread that the observer has gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace Shell
