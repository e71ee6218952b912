#pragma once

namespace QuorKitLib {

class MemBlocks;
class ProgramFW;

// What the programming operations need of the Programmer that runs them.
class IProgrammerOpHost {
public:
    virtual ~IProgrammerOpHost() = default;
    // The linked bootloader protocol; QuorErr QVN_ERR_PRG_NOT_LINKED when there is none.
    virtual ProgramFW* programFW() = 0;
    // Null unless a compatible bootloader update is to be made.
    virtual MemBlocks* bootloaderUpdateImage() = 0;
    // Null when no product firmware is available.
    virtual MemBlocks* productFirmwareImage() = 0;
    // Ends the worker after the current loop turn.
    virtual void stopLoop() = 0;
};

} // namespace QuorKitLib
