#pragma once
#include "runtime/core/ebl/EblFile.h"
#include "runtime/protocol/ebl/IEBL.h"

#include <cstdint>
#include <shared_mutex>
#include <string>

namespace QCCompLib {

// One direction of a connection's traffic log, carried on in a new file once the file holds
// kRollOverBytes, so that a long session or a flooding link never writes a log too big to
// replay. The first file is <base>.<direction>.ebl; each next one <stem>_YYYYmmdd_HHMMSS.
// <direction>.ebl with the local time of the roll-over, a second later when that name is taken
// (so a roll-over never overwrites a log). The roll-over happens on the thread whose write
// finds the file full; writes from other threads wait for it.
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
    // The file being written.
    std::string currentPath() const;
    EblFile& file() { return m_file; }

    void writeByte(std::uint8_t byte) override;
    void writeBytes(const std::uint8_t* data, std::size_t length) override;
    void writeBuffer(const ByteZoz* buffer) override;
    void writeBlock(const std::uint8_t* data, std::size_t length) override;

private:
    void rollOverWhenFull();
    std::string nextBase() const;

    const std::string m_direction;
    const std::uint64_t m_rollOverBytes;
    EblFile m_file;
    // Writes share it; opening, closing and rolling over take it alone.
    mutable std::shared_mutex m_mutex;
    std::string m_stem;
    std::string m_path;
};

} // namespace QCCompLib
