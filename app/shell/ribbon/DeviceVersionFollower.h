#pragma once
#include "common/tables/IGridObserver.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace Shell {

// After a firmware run the device's menus and properties are asked for at once, while the
// device may still be known with the version it ran before. The follower watches the device
// list for the device and, once the list shows it with another version (the network has read
// its product information again), asks for them once more, so that every text and menu (the
// Downgrade question's "from version ...") names the version the device runs now.
class DeviceVersionFollower : public CommonLib::IGridObserver {
public:
    // The firmware version the runtime's record of a device holds; none for a device it does
    // not know. Asked on the GUI thread.
    using VersionOf = std::function<std::optional<std::uint32_t>(std::uint64_t)>;
    using AskAgain = std::function<void(std::uint64_t)>;

    DeviceVersionFollower(VersionOf versionOf, AskAgain askAgain);
    ~DeviceVersionFollower() override;
    DeviceVersionFollower(const DeviceVersionFollower&) = delete;
    DeviceVersionFollower& operator=(const DeviceVersionFollower&) = delete;

    // Follows the device from the version it is known with now (GUI thread). A later call
    // follows the later device instead.
    void follow(std::uint64_t device);
    bool isFollowing() const { return m_device != 0; }

    // The device list changed (any thread): the check is queued to the GUI thread.
    void onGridChanged(std::shared_ptr<CommonLib::IGrid> grid) override;
    // GUI thread: asks again, once, when the followed device shows another version.
    void check();

private:
    VersionOf m_versionOf;
    AskAgain m_askAgain;
    std::uint64_t m_device = 0; // GUI thread; 0: none followed
    std::optional<std::uint32_t> m_version;
    std::atomic<bool> m_checkQueued { false };
    // Cleared at destruction: checks still queued are then dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace Shell
