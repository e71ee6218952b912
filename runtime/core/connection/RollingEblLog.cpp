/*
 * Passes each write to the current file, then checks whether that file is full or the session's
 * budget is spent. Writes hold the mutex shared, so several can be under way at once; opening,
 * closing and replacing the file hold it exclusively. A full file is closed, its size is added to
 * the shared budget, and a new one is opened under the stem that open() stored.
 */
#include "runtime/core/connection/RollingEblLog.h"

#include "runtime/protocol/ebl/EBLDoc.h"

#include <ctime>
#include <filesystem>
#include <mutex>

namespace QCCompLib {

// By default 268,435,456 bytes plus two buffers, 524,288 bytes, stay below the limit; another size
// given to the constructor is not checked here.
static_assert(RollingEblLog::kRollOverBytes + 2 * EblFile::kBufferCapacity < QuorKitLib::EBLDoc::kMaxFileSize,
    "a rolled-over log must stay small enough to replay");

namespace {

std::string rollingTimeSuffix(std::time_t when)
{
    std::tm local {};
    localtime_r(&when, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "_%Y%m%d_%H%M%S", &local);
    return text;
}

} // namespace

RollingEblLog::RollingEblLog(const char* threadName, std::string direction, std::uint64_t rollOverBytes)
    : m_direction(std::move(direction))
    , m_rollOverBytes(rollOverBytes)
    , m_file(threadName)
{
}

int RollingEblLog::open(const std::string& base, const std::string& stem)
{
    std::unique_lock lock(m_mutex);
    m_stoppedByBudget = false;
    const int result = m_file.open((base + "." + m_direction).c_str());
    if (result == 0) {
        m_stem = stem;
        m_path = base + "." + m_direction + ".ebl";
    }
    return result;
}

void RollingEblLog::close()
{
    std::unique_lock lock(m_mutex);
    m_file.close();
    m_path.clear();
}

std::string RollingEblLog::currentPath() const
{
    std::shared_lock lock(m_mutex);
    return m_path;
}

std::string RollingEblLog::nextBase() const
{
    // Several roll-overs can fall in one second: the time stamp moves on to a free name.
    std::time_t when = std::time(nullptr);
    for (;; ++when) {
        const std::string base = m_stem + rollingTimeSuffix(when);
        std::error_code ignored;
        // If the check itself fails, exists() returns false and the name is taken as free, so the
        // loop ends.
        if (!std::filesystem::exists(base + "." + m_direction + ".ebl", ignored))
            return base;
    }
}

void RollingEblLog::setBudget(std::shared_ptr<LogSessionBudget> budget, int slot)
{
    std::unique_lock lock(m_mutex);
    m_budget = std::move(budget);
    m_slot = slot;
}

bool RollingEblLog::stoppedByBudget() const
{
    std::shared_lock lock(m_mutex);
    return m_stoppedByBudget;
}

bool RollingEblLog::budgetSpent(std::uint64_t currentFileBytes) const
{
    // Under a limit that is not yet spent, asking also records: report() stores the size under
    // m_slot, where the session's other log finds it in the total.
    return m_budget != nullptr && m_budget->report(m_slot, currentFileBytes);
}

void RollingEblLog::afterWrite()
{
    {
        // This first check needs only the shared lock, so a write that ends nothing does not hold
        // up the others.
        std::shared_lock lock(m_mutex);
        const std::uint64_t written = m_file.bytesWritten();
        if (!m_file.isOpen() || (!budgetSpent(written) && written < m_rollOverBytes))
            return;
    }
    std::unique_lock lock(m_mutex);
    // Another writer may have rolled over or ended the log while this one waited.
    if (!m_file.isOpen())
        return;
    if (!budgetSpent(m_file.bytesWritten()) && m_file.bytesWritten() < m_rollOverBytes)
        return;
    // The file is finished either way: its buffered bytes go to disk and count in full.
    m_file.close();
    if (m_budget != nullptr)
        m_budget->finishFile(m_slot, m_file.bytesWritten());
    // Closing may have flushed enough to cross the limit, so the budget is asked again, with 0 for
    // the file not yet begun.
    if (budgetSpent(0)) {
        m_stoppedByBudget = true;
        m_path.clear();
        return;
    }
    const std::string base = nextBase();
    int result = 0;
    try {
        result = m_file.open((base + "." + m_direction).c_str());
    } catch (const std::filesystem::filesystem_error&) {
        // A throw is treated like an error code: the path becomes empty while m_stoppedByBudget
        // stays false, which tells this end from a spent budget.
        result = -1;
    }
    // The folder was there a moment ago; without a new file the log ends here.
    m_path = result == 0 ? base + "." + m_direction + ".ebl" : std::string();
}

void RollingEblLog::writeByte(std::uint8_t byte)
{
    {
        std::shared_lock lock(m_mutex);
        m_file.writeByte(byte);
    }
    // The shared lock must be gone by now: afterWrite() may take the mutex exclusively, and a
    // thread still holding it shared would deadlock.
    afterWrite();
}

void RollingEblLog::writeBytes(const std::uint8_t* data, std::size_t length)
{
    {
        std::shared_lock lock(m_mutex);
        m_file.writeBytes(data, length);
    }
    afterWrite();
}

void RollingEblLog::writeBuffer(const ByteZoz* buffer)
{
    {
        std::shared_lock lock(m_mutex);
        m_file.writeBuffer(buffer);
    }
    afterWrite();
}

void RollingEblLog::writeBlock(const std::uint8_t* data, std::size_t length)
{
    {
        std::shared_lock lock(m_mutex);
        m_file.writeBlock(data, length);
    }
    afterWrite();
}

} // namespace QCCompLib
