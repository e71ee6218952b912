#pragma once
#include "app/firmware/images/AddressRange.h"
#include "app/firmware/programming/machine/QuorSM.h"

#include <cstdint>
#include <string>

namespace QuorKitLib {

class IBootInfo;
class MemBlocks;

// Where a pass stands: ranges finished before the current one, all ranges, the current one.
struct Progress {
    virtual ~Progress() = default;
    Progress(std::uint64_t done, std::uint64_t total, AddressRange range)
        : blocksDone(done)
        , total(total)
        , range(range)
    {
    }
    std::uint64_t blocksDone;
    std::uint64_t total;
    AddressRange range;
};

// Programming events of a bootloader protocol, told on the thread that drives it. Every
// operation has an empty default.
class IProgramObs : public IQuorSmObs {
public:
    virtual void onConnecting() { }
    virtual void onConnected(IBootInfo* /*bootInfo*/) { }
    // The bootloader answered a keep-alive.
    virtual void onConnectionMaintained() { }
    virtual void onEraseStart() { }
    virtual void onEraseProgress(Progress* /*progress*/) { }
    virtual void onEraseComplete() { }
    virtual void onReadStart() { }
    virtual void onReadProgress(Progress* /*progress*/) { }
    virtual void onReadComplete(MemBlocks* /*image*/) { }
    virtual void onCrcStart() { }
    virtual void onCrcProgress(Progress* /*progress*/) { }
    virtual void onCrcBlock(bool /*match*/, std::uint32_t /*start*/, std::uint32_t /*last*/,
        std::uint32_t /*deviceCrc*/, std::uint32_t /*localCrc*/)
    {
    }
    virtual void onCrcComplete(bool /*allMatched*/) { }
    virtual void onWriteStart() { }
    virtual void onWriteProgress(Progress* /*progress*/) { }
    // The device acknowledged a block written into its flash.
    virtual void onFlashBlockWritten() { }
    virtual void onWriteComplete() { }
    virtual void onComplete() { }
    virtual void onFinalised() { }
    virtual void onReadEepromComplete(MemBlocks* /*image*/) { }
    virtual void onTerminate(std::int32_t /*code*/) { }
    virtual void onRestart() { }
    virtual void onCommandError(std::int32_t /*code*/) { }
    virtual void onOperationalError(std::int32_t /*code*/, std::string /*text*/) { }
    virtual void onTrace(std::string /*text*/) { }
};

} // namespace QuorKitLib
