/*
 * Defines the steps a programming job is built from, each an object that is executed again and
 * again until its answer lets the queue move on. The base class holds the host, through which a
 * step reaches the bootloader protocol, and the flag that separates the first call from the later
 * ones. Derived steps carry the values or the borrowed image they need and differ mainly in which
 * protocol request they start and which status they poll. ProgrammerOpSequencer owns the steps and
 * turns their answers into progress, waiting or the end of the job.
 */
#pragma once
#include "app/firmware/images/AddressRange.h"

#include <cstdint>
#include <vector>

namespace QuorKitLib {

class IProgrammerOpHost;
class IProgramFW;
class MemBlocks;
class ProgrammerOpSequencer;
class ProgramFW;

// What an operation's execute answers.
enum ProgrammerOpResult_e : int {
    PRGOP_FAILED = 1, // refused or a check failed: the job ends
    PRGOP_DONE = 2, // the next operation runs on the next call
    PRGOP_WAITING = 3, // the watchdog is tested
    PRGOP_ALIVE = 4, // still waiting, the watchdog re-armed
    PRGOP_FINISHED = 5, // the job is finished
};

// One step of a programming job: starts an action of the bootloader protocol on its first
// execute, then polls the protocol's status flag.
class IProgrammerOp {
public:
    IProgrammerOp(IProgrammerOpHost& programmer, int kind);
    // Virtual because the sequencer destroys operations through this base type.
    virtual ~IProgrammerOp() = default;
    IProgrammerOp(const IProgrammerOp&) = delete;
    IProgrammerOp& operator=(const IProgrammerOp&) = delete;

    // Called once per sequencer turn while the operation is at the front of the queue. An answer
    // other than PRGOP_DONE, PRGOP_WAITING, PRGOP_ALIVE or PRGOP_FINISHED ends the job as failed;
    // an exception passes through the sequencer to its caller.
    virtual int execute() = 0;
    int kind() const { return m_kind; }

protected:
    ProgramFW& protocol();
    // Throws QuorErr when the linked protocol offers no characterisation interface, so callers
    // need no null check.
    IProgramFW& characterisation();
    // First call: start() decides; later calls: done() ? PRGOP_DONE : PRGOP_WAITING.
    template <typename Start, typename Done> int startThenPoll(Start start, Done done)
    {
        if (!m_started) {
            // Set before start runs, so a start that throws is not repeated: a later call would go
            // straight to polling.
            m_started = true;
            // An accepted start answers PRGOP_WAITING even if the action is already complete, so
            // success takes at least two calls.
            return start() ? PRGOP_WAITING : PRGOP_FAILED;
        }
        return done() ? PRGOP_DONE : PRGOP_WAITING;
    }

    // Held by reference, so the host must outlive every queued operation.
    IProgrammerOpHost& m_programmer;
    // A fixed number per operation type, except that IProgrammerOpWait and
    // IProgrammerOpConnectWait both carry 1 and cannot be told apart by it.
    int m_kind;
    // Not set back anywhere, so an object serves for one run; repeating a step needs a new object.
    bool m_started = false;
};

// Asks for a connection once, then waits until the protocol reports that it is connected.
class IProgrammerOpConnectWait : public IProgrammerOp {
public:
    explicit IProgrammerOpConnectWait(IProgrammerOpHost& programmer)
        : IProgrammerOp(programmer, 1)
    {
    }
    int execute() override;
};

// Lets a number of milliseconds pass without talking to the protocol, which separates finalising
// an image from the next connect.
class IProgrammerOpWait : public IProgrammerOp {
public:
    IProgrammerOpWait(IProgrammerOpHost& programmer, std::uint32_t delayMs)
        : IProgrammerOp(programmer, 1)
        , m_delay(delayMs)
    {
    }
    // Never trips the watchdog: while waiting it answers PRGOP_ALIVE.
    int execute() override;

private:
    std::uint32_t m_startTick = 0;
    // Start tick plus delay in 32-bit arithmetic; it may wrap, which the signed comparison in
    // execute allows for.
    std::uint32_t m_dueTick = 0;
    // Should not exceed 2^31 ms: the signed comparison would take a longer delay as already past.
    std::uint32_t m_delay;
};

// Ends the job: its first execute answers PRGOP_FINISHED, so it belongs at the end of the queue,
// as operations behind it are not run in that job.
class IProgrammerOpDisconnect : public IProgrammerOp {
public:
    explicit IProgrammerOpDisconnect(IProgrammerOpHost& programmer)
        : IProgrammerOp(programmer, 2)
    {
    }
    int execute() override;
};

// Waits on the protocol's read flag, the same one that the option byte and main application reads
// poll.
class IProgrammerOpReadBootInfo : public IProgrammerOp {
public:
    explicit IProgrammerOpReadBootInfo(IProgrammerOpHost& programmer)
        : IProgrammerOp(programmer, 3)
    {
    }
    int execute() override;
};

class IProgrammerOpReadOptionBytes : public IProgrammerOp {
public:
    explicit IProgrammerOpReadOptionBytes(IProgrammerOpHost& programmer)
        : IProgrammerOp(programmer, 14)
    {
    }
    int execute() override;
};

// Setting a characterisation value waits for the write; checking one is done at once.
class IProgrammerOpSetSerial : public IProgrammerOp {
public:
    IProgrammerOpSetSerial(IProgrammerOpHost& programmer, std::uint32_t serial)
        : IProgrammerOp(programmer, 4)
        , m_serial(serial)
    {
    }
    int execute() override;

private:
    std::uint32_t m_serial;
};

// Compares instead of writing, so it answers on its first call and a mismatch ends the whole job.
class IProgrammerOpCheckSerial : public IProgrammerOp {
public:
    IProgrammerOpCheckSerial(IProgrammerOpHost& programmer, std::uint32_t serial)
        : IProgrammerOp(programmer, 5)
        , m_serial(serial)
    {
    }
    int execute() override;

private:
    std::uint32_t m_serial;
};

// Date and time travel in one request, so neither is written without the other being given.
class IProgrammerOpSetBootloaderDateTime : public IProgrammerOp {
public:
    IProgrammerOpSetBootloaderDateTime(IProgrammerOpHost& programmer, std::uint16_t date, std::uint16_t time)
        : IProgrammerOp(programmer, 6)
        , m_date(date)
        , m_time(time)
    {
    }
    int execute() override;

private:
    std::uint16_t m_date;
    std::uint16_t m_time;
};

// Passes or fails on date and time together through a single protocol check.
class IProgrammerOpCheckBootloaderDateTime : public IProgrammerOp {
public:
    IProgrammerOpCheckBootloaderDateTime(IProgrammerOpHost& programmer, std::uint16_t date, std::uint16_t time)
        : IProgrammerOp(programmer, 7)
        , m_date(date)
        , m_time(time)
    {
    }
    int execute() override;

private:
    std::uint16_t m_date;
    std::uint16_t m_time;
};

class IProgrammerOpSetHardwareId : public IProgrammerOp {
public:
    IProgrammerOpSetHardwareId(IProgrammerOpHost& programmer, std::uint32_t id)
        : IProgrammerOp(programmer, 8)
        , m_id(id)
    {
    }
    int execute() override;

private:
    std::uint32_t m_id;
};

class IProgrammerOpCheckHardwareId : public IProgrammerOp {
public:
    IProgrammerOpCheckHardwareId(IProgrammerOpHost& programmer, std::uint32_t id)
        : IProgrammerOp(programmer, 9)
        , m_id(id)
    {
    }
    int execute() override;

private:
    std::uint32_t m_id;
};

// Writes a CRC given by the creator of the operation; nothing is calculated here, unlike the Crc
// image pass.
class IProgrammerOpSetBootloaderCrc : public IProgrammerOp {
public:
    IProgrammerOpSetBootloaderCrc(IProgrammerOpHost& programmer, std::uint32_t crc)
        : IProgrammerOp(programmer, 10)
        , m_crc(crc)
    {
    }
    int execute() override;

private:
    std::uint32_t m_crc;
};

class IProgrammerOpCheckBootloaderCrc : public IProgrammerOp {
public:
    IProgrammerOpCheckBootloaderCrc(IProgrammerOpHost& programmer, std::uint32_t crc)
        : IProgrammerOp(programmer, 11)
        , m_crc(crc)
    {
    }
    int execute() override;

private:
    std::uint32_t m_crc;
};

// The address is kept as a 64-bit member because the protocol is handed a pointer to it.
class IProgrammerOpSetMacAddress : public IProgrammerOp {
public:
    IProgrammerOpSetMacAddress(IProgrammerOpHost& programmer, std::uint64_t mac)
        : IProgrammerOp(programmer, 12)
        , m_mac(mac)
    {
    }
    int execute() override;

private:
    std::uint64_t m_mac;
};

class IProgrammerOpCheckMacAddress : public IProgrammerOp {
public:
    IProgrammerOpCheckMacAddress(IProgrammerOpHost& programmer, std::uint64_t mac)
        : IProgrammerOp(programmer, 13)
        , m_mac(mac)
    {
    }
    int execute() override;

private:
    std::uint64_t m_mac;
};

// The two bytes are kept as an array in the order given, and the protocol receives a pointer to
// the first.
class IProgrammerOpSetOptionBytes : public IProgrammerOp {
public:
    IProgrammerOpSetOptionBytes(IProgrammerOpHost& programmer, std::uint8_t first, std::uint8_t second)
        : IProgrammerOp(programmer, 15)
        , m_bytes { first, second }
    {
    }
    int execute() override;

private:
    std::uint8_t m_bytes[2];
};

// Needs the bytes in the same order as IProgrammerOpSetOptionBytes, since both pass their array on
// unchanged.
class IProgrammerOpCheckOptionBytes : public IProgrammerOp {
public:
    IProgrammerOpCheckOptionBytes(IProgrammerOpHost& programmer, std::uint8_t first, std::uint8_t second)
        : IProgrammerOp(programmer, 16)
        , m_bytes { first, second }
    {
    }
    int execute() override;

private:
    std::uint8_t m_bytes[2];
};

// Appends the programming of the bootloader update and of the product firmware.
class IProgrammerOpQueueMainAppPipeline : public IProgrammerOp {
public:
    // The sequencer given here must be the one that runs this operation, because execute appends
    // to it without taking the lock.
    IProgrammerOpQueueMainAppPipeline(IProgrammerOpHost& programmer, ProgrammerOpSequencer& sequencer)
        : IProgrammerOp(programmer, 17)
        , m_sequencer(sequencer)
    {
    }
    int execute() override;

private:
    ProgrammerOpSequencer& m_sequencer;
};

// A pass over a borrowed image: erase, write, CRC, EEPROM read or write.
class IProgrammerOpImagePass : public IProgrammerOp {
public:
    // The pass selects both the protocol request and the flag polled for it, and also the kind
    // number. A new pass needs a case in kindOf and one in execute.
    enum class Pass { Erase, Write, Crc, ReadEeprom, WriteEeprom };
    IProgrammerOpImagePass(IProgrammerOpHost& programmer, Pass pass, MemBlocks* image);
    int execute() override;

private:
    Pass m_pass;
    // Borrowed: the image must stay alive until the pass has left the queue. The pointer goes to
    // the protocol without a null check here.
    MemBlocks* m_image;
};

// This class and the four after it only fix the pass; they add no state and inherit execute
// unchanged.
class IProgrammerOpEraseMainApp : public IProgrammerOpImagePass {
public:
    IProgrammerOpEraseMainApp(IProgrammerOpHost& programmer, MemBlocks* image)
        : IProgrammerOpImagePass(programmer, Pass::Erase, image)
    {
    }
};
class IProgrammerOpWriteMainApp : public IProgrammerOpImagePass {
public:
    IProgrammerOpWriteMainApp(IProgrammerOpHost& programmer, MemBlocks* image)
        : IProgrammerOpImagePass(programmer, Pass::Write, image)
    {
    }
};
class IProgrammerOpCrcMainApp : public IProgrammerOpImagePass {
public:
    IProgrammerOpCrcMainApp(IProgrammerOpHost& programmer, MemBlocks* image)
        : IProgrammerOpImagePass(programmer, Pass::Crc, image)
    {
    }
};
class IProgrammerOpReadEeprom : public IProgrammerOpImagePass {
public:
    IProgrammerOpReadEeprom(IProgrammerOpHost& programmer, MemBlocks* image)
        : IProgrammerOpImagePass(programmer, Pass::ReadEeprom, image)
    {
    }
};
class IProgrammerOpWriteEeprom : public IProgrammerOpImagePass {
public:
    IProgrammerOpWriteEeprom(IProgrammerOpHost& programmer, MemBlocks* image)
        : IProgrammerOpImagePass(programmer, Pass::WriteEeprom, image)
    {
    }
};

// Takes no image: it acts on what the preceding passes have done, so it is queued after erase,
// write and CRC.
class IProgrammerOpFinaliseMainApp : public IProgrammerOp {
public:
    explicit IProgrammerOpFinaliseMainApp(IProgrammerOpHost& programmer)
        : IProgrammerOp(programmer, 22)
    {
    }
    int execute() override;
};

// Reads the given address ranges into an image supplied by the caller.
class IProgrammerOpReadMainApp : public IProgrammerOp {
public:
    IProgrammerOpReadMainApp(IProgrammerOpHost& programmer, std::vector<AddressRange> ranges, MemBlocks* image)
        : IProgrammerOp(programmer, 23)
        , m_ranges(std::move(ranges))
        , m_image(image)
    {
    }
    int execute() override;

private:
    // An own copy of the list, so the caller's vector need not outlive the constructor call.
    std::vector<AddressRange> m_ranges;
    // Borrowed, and the target of the read, so it must stay alive while the operation is queued.
    MemBlocks* m_image;
};

} // namespace QuorKitLib
