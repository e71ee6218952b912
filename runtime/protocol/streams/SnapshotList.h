#pragma once
#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

namespace QCCompLib {

// A list of observers (not owned) whose walks go over an unchanging snapshot: changes replace
// the list under a short lock, and a walk holds the snapshot it started with, so an observer
// may add or remove observers of the same list from inside a notification.
template <typename Observer> class SnapshotList {
public:
    using Items = std::vector<Observer*>;

    // false when the observer is already listed.
    bool add(Observer* observer)
    {
        std::lock_guard lock(m_mutex);
        if (std::find(m_items->begin(), m_items->end(), observer) != m_items->end())
            return false;
        auto next = std::make_shared<Items>(*m_items);
        next->push_back(observer);
        m_items = std::move(next);
        return true;
    }

    // Removes every occurrence.
    void remove(Observer* observer)
    {
        std::lock_guard lock(m_mutex);
        auto next = std::make_shared<Items>(*m_items);
        next->erase(std::remove(next->begin(), next->end(), observer), next->end());
        m_items = std::move(next);
    }

    std::shared_ptr<const Items> snapshot() const
    {
        std::lock_guard lock(m_mutex);
        return m_items;
    }

    template <typename F> void forEach(F&& f) const
    {
        const auto items = snapshot();
        for (Observer* observer : *items)
            f(*observer);
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const Items> m_items = std::make_shared<Items>();
};

} // namespace QCCompLib
