#pragma once
#include <atomic>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace QuorKitLib {

// A process-wide map from name to a shared object, filled once and only read afterwards. The
// first fillOnce fills it, whichever thread comes first (the others wait for it); until the
// filling has ended, find answers null. A filling cut short by an exception is taken up again by
// the next fillOnce, which adds only the names still missing. Names compare byte by byte.
template <class T> class OnceRegistry {
public:
    using Entries = std::map<std::string, std::shared_ptr<const T>>;

    // fill(entries) adds what is missing; it runs once per process unless it throws.
    template <class Fill> void fillOnce(Fill fill)
    {
        std::call_once(m_once, [&] {
            fill(m_entries);
            m_filled.store(true, std::memory_order_release);
        });
    }

    // Valid until the process exits: entries are never replaced or removed.
    const T* find(const std::string& name) const
    {
        if (!m_filled.load(std::memory_order_acquire))
            return nullptr;
        const auto found = m_entries.find(name);
        return found == m_entries.end() ? nullptr : found->second.get();
    }

    std::size_t size() const { return m_filled.load(std::memory_order_acquire) ? m_entries.size() : 0; }

private:
    std::once_flag m_once;
    std::atomic<bool> m_filled { false };
    Entries m_entries;
};

} // namespace QuorKitLib
