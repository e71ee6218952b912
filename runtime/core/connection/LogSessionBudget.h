#pragma once
#include <array>
#include <atomic>
#include <cstdint>

namespace QCCompLib {

// What one traffic log session may write to disk: both directions' logs, every part of each.
// A roll-over bounds each file, not their number, and a flooding link writes tens of gigabytes
// an hour; past the budget the session's logs stop (what they wrote stays). Each log reports
// the size of its current file under its own slot; the parts it finished count on.
class LogSessionBudget {
public:
    static constexpr int kSlots = 2;

    // 0: no limit.
    explicit LogSessionBudget(std::uint64_t limitBytes);

    std::uint64_t limit() const { return m_limit; }
    // Notes the size of the slot's current file; true when the session has spent its budget
    // (then and at every later call).
    bool report(int slot, std::uint64_t currentFileBytes);
    // The slot's current file is finished at that size: a new one starts from 0.
    void finishFile(int slot, std::uint64_t fileBytes);
    bool spent() const { return m_spent.load(); }
    // Finished parts and current files together.
    std::uint64_t total() const;

private:
    const std::uint64_t m_limit;
    std::atomic<std::uint64_t> m_finished { 0 };
    std::array<std::atomic<std::uint64_t>, kSlots> m_current {};
    std::atomic<bool> m_spent { false };
};

} // namespace QCCompLib
