#pragma once
#include "common/support/ByteZoz.h"

#include <cstdint>
#include <memory>

// The traffic interfaces that a runtime object implements besides IRuntime. Each answers an int
// code (0 success, negative QVNErrorCode_e). Nothing deletes a runtime through them, so they
// have no virtual destructor.

namespace QCCompLib {

class INMEA2kObserver_s;
class INMEA183Observer;
class IBstObserver;
class IMDTObserver;
struct CanFrameRecord;

class IDataLogControl {
public:
    virtual int startDataLog(const char* prefix, int addTimestamp) = 0;
    virtual int stopDataLog() = 0;
    // Caps what each log session started from now on writes to disk, both directions and every
    // part together (0: no cap); past it the session's logs end and what they wrote stays.
    virtual int setDataLogBudget(std::uint64_t bytes) = 0;
    // Whether the running log session ended at its budget.
    virtual bool isDataLogBudgetSpent() = 0;

protected:
    ~IDataLogControl() = default;
};

class INMEA2k {
public:
    virtual int addObserver(INMEA2kObserver_s* observer) = 0;
    virtual int clearObservers() = 0;
    virtual int removeObserver(INMEA2kObserver_s* observer) = 0;
    virtual int send(std::uint8_t priority, std::uint32_t pgn, std::uint8_t destination, std::uint32_t length,
        const std::uint8_t* data)
        = 0;

protected:
    ~INMEA2k() = default;
};

class INMEA183 {
public:
    virtual int addObserver(INMEA183Observer* observer) = 0;
    virtual int clearObservers() = 0;
    virtual int removeObserver(INMEA183Observer* observer) = 0;
    virtual int send(const char* sentence) = 0;

protected:
    ~INMEA183() = default;
};

class IBST {
public:
    virtual int addObserver(IBstObserver* observer) = 0;
    virtual int clearObservers() = 0;
    virtual int removeObserver(IBstObserver* observer) = 0;
    virtual int send(std::uint8_t bstId, std::uint8_t payloadLength, const void* payload) = 0;

protected:
    ~IBST() = default;
};

class IMDT {
public:
    virtual int addObserver(IMDTObserver* observer) = 0;
    virtual int clearObservers() = 0;
    virtual int removeObserver(IMDTObserver* observer) = 0;

protected:
    ~IMDT() = default;
};

// RAW ASCII and N2K ASCII observers are BST observers that receive only the message operation.
class IRawAscii {
public:
    virtual int addObserver(IBstObserver* observer) = 0;
    virtual int clearObservers() = 0;
    virtual int removeObserver(IBstObserver* observer) = 0;
    virtual int sendRecord(ByteZoz record) = 0;
    virtual int sendMessage(std::shared_ptr<CanFrameRecord> frame) = 0;

protected:
    ~IRawAscii() = default;
};

class IN2kAscii {
public:
    virtual int addObserver(IBstObserver* observer) = 0;
    virtual int clearObservers() = 0;
    virtual int removeObserver(IBstObserver* observer) = 0;
    virtual int sendRecord(ByteZoz record) = 0;

protected:
    ~IN2kAscii() = default;
};

} // namespace QCCompLib
