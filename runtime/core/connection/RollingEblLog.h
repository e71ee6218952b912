#pragma once
#include "runtime/core/connection/LogSessionBudget.h"
#include "runtime/core/ebl/EblFile.h"
#include "runtime/protocol/ebl/IEBL.h"

#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <string>

namespace QCCompLib {

// One direction of a connection's traffic log, carried on in a new file once the file holds
// kRollOverBytes, so that a long session or a flooding link never writes a log too big to
// replay. The first file is <base>.<direction>.ebl; each next one <stem>_YYYYmmdd_HHMMSS.
// <direction>.ebl with the local time of the roll-over, a second later when that name is taken
// (so a roll-over never overwrites a log). The roll-over happens on the thread whose write
// finds the file full; writes from other threads wait for it. With a session budget the log
// ends for good once the session has written it: no new part is started, none is deleted.
class RollingEblLog : public IEBL {
public:
    // Well below what a replay loads (500,000,000 bytes). A file ends up at most the writer's
    // two buffers (512 KiB) larger: the size is what has reached the disk.
    static constexpr std::uint64_t kRollOverBytes = 256ull * 1024 * 1024;

    RollingEblLog(const char* threadName, std::string direction, std::uint64_t rollOverBytes = kRollOverBytes);

    // Opens <base>.<direction>.ebl; later files are named from stem (the base without its time
    // stamp). Codes as EblFile::open.
    int open(const std::string& base, const std::string& stem);
    void close();
    // The budget the log shares with the session's other log, under its own slot; applies from
    // the next write. Null: no budget.
    void setBudget(std::shared_ptr<LogSessionBudget> budget, int slot);
    // Whether the log ended because its session spent the budget.
    bool stoppedByBudget() const;
    // The file being written; empty once the log has ended.
    std::string currentPath() const;
    EblFile& file() { return m_file; }

    void writeByte(std::uint8_t byte) override;
    void writeBytes(const std::uint8_t* data, std::size_t length) override;
    void writeBuffer(const ByteZoz* buffer) override;
    void writeBlock(const std::uint8_t* data, std::size_t length) override;

private:
    // After each write: ends the log when the session's budget is spent, rolls over when the
    // file is full.
    void afterWrite();
    bool budgetSpent(std::uint64_t currentFileBytes) const;
    std::string nextBase() const;

    const std::string m_direction;
    const std::uint64_t m_rollOverBytes;
    EblFile m_file;
    // Writes share it; opening, closing and rolling over take it alone.
    mutable std::shared_mutex m_mutex;
    std::string m_stem;
    std::string m_path;
    std::shared_ptr<LogSessionBudget> m_budget;
    int m_slot = 0;
    bool m_stoppedByBudget = false;
};

} // namespace QCCompLib
