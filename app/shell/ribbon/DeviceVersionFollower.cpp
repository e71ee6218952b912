#include "app/shell/ribbon/DeviceVersionFollower.h"

#include <wx/app.h>

namespace Shell {

DeviceVersionFollower::DeviceVersionFollower(VersionOf versionOf, AskAgain askAgain)
    : m_versionOf(std::move(versionOf))
    , m_askAgain(std::move(askAgain))
{
}

DeviceVersionFollower::~DeviceVersionFollower()
{
    *m_alive = false;
}

void DeviceVersionFollower::follow(std::uint64_t device)
{
    m_device = device;
    m_version = m_versionOf(device);
}

void DeviceVersionFollower::onGridChanged(std::shared_ptr<CommonLib::IGrid>)
{
    if (m_checkQueued.exchange(true) || wxTheApp == nullptr)
        return;
    std::weak_ptr<bool> alive = m_alive;
    wxTheApp->CallAfter([this, alive] {
        if (const auto living = alive.lock(); living && *living) {
            m_checkQueued = false;
            check();
        }
    });
}

void DeviceVersionFollower::check()
{
    if (m_device == 0)
        return;
    const std::optional<std::uint32_t> version = m_versionOf(m_device);
    // A device the list has lost is waited for: it comes back with the version it runs.
    if (!version || version == m_version)
        return;
    const std::uint64_t device = m_device;
    m_device = 0;
    m_askAgain(device);
}

} // namespace Shell
