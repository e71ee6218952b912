#pragma once
#include "runtime/protocol/commands/N2kComplexGFCommand.h"
#include "runtime/protocol/endpoint/ICommand_s.h"

#include <cstdint>
#include <memory>
#include <string>

namespace QuorKitLib {
class IEncrypt;
}

namespace QCCompLib {

class Protocol;
class IBstObserver;
class IUnsolicitedObserver;
class IEndPointLifetimeObserver;

// A device as the runtime hands it out: its command set, its current protocol link mode, its
// identity, its observers, its ciphers and its activity.
class IEndPoint : public ICommand_s {
public:
    // A copy of the current protocol; empty when it was dropped.
    virtual std::shared_ptr<Protocol> getProtocol() = 0;
    virtual bool isLocal() = 0;
    virtual std::uint32_t getIpProtocolOption() = 0;
    virtual void dropProtocol() = 0;
    // Make the current protocol one of mode 0, 3, 1, 5 and 6: 0, or QVN_ERR_NO_OBJECT when there is none
    // afterwards. A protocol that already has the mode is kept as it is.
    virtual int createBDTPSerial() = 0;
    virtual int createRemoteViaIP() = 0;
    virtual int createN183Serial() = 0;
    virtual int createRawAsciiViaIP() = 0;
    virtual int createN2kAsciiViaIP() = 0;
    virtual int getProtocolMode() = 0;
    // Keeps only 3, 4 or 5.
    virtual void setIpProtocolOption(std::uint32_t value) = 0;
    virtual std::uint8_t getDeviceAddress() = 0;
    virtual std::string getIpAddress() = 0;
    virtual std::uint16_t getIpPort() = 0;
    virtual bool enableBootEraseFlashV2Reports() = 0;
    virtual bool disableBootEraseFlashV2Reports() = 0;
    // QVN_ERR_NO_OBJECT when the protocol's stream carries no BST traffic.
    virtual int addBSTObserver(IBstObserver* observer) = 0;
    virtual int removeBSTObserver(IBstObserver* observer) = 0;
    // QVN_ERR_OBSERVER_REGISTERED when already listed / QVN_ERR_OBSERVER_NOT_REGISTERED when not listed.
    virtual int addLifetimeObserver(IEndPointLifetimeObserver* observer) = 0;
    virtual int removeLifetimeObserver(IEndPointLifetimeObserver* observer) = 0;
    virtual int addUnsolicitedObserver(IUnsolicitedObserver* observer) = 0;
    virtual int removeUnsolicitedObserver(IUnsolicitedObserver* observer) = 0;
    // Null means pass-through; applies to the next message each holder encodes.
    virtual int setEncryptors(QuorKitLib::IEncrypt* protocolEncryptor, QuorKitLib::IEncrypt* commandEncryptor) = 0;
    // -1 without a protocol.
    virtual int sendNMEA2000(std::uint8_t priority, std::uint32_t pgn, std::uint8_t destination, std::uint32_t length,
        const std::uint8_t* data)
        = 0;
    virtual int n2kComplexGFCommand(std::uint8_t priority, std::uint32_t pgn, std::uint8_t destination,
        std::uint32_t length, const std::uint8_t* data, GroupFunctionResult* result)
        = 0;
    virtual int n2kComplexGFCommandIgnoreReply(std::uint8_t priority, std::uint32_t pgn, std::uint8_t destination,
        std::uint32_t length, const std::uint8_t* data)
        = 0;
    virtual void markReplyReceived() = 0;
    virtual std::uint32_t getLastActivity() = 0;
    // Ticks since the last reply or unsolicited message (wraps with the counter).
    virtual std::uint32_t getActivityAge() = 0;
    virtual bool markTransportOpen() = 0;
    virtual bool markTransportClosed() = 0;
    virtual bool isTransportClosed() = 0;
};

} // namespace QCCompLib
