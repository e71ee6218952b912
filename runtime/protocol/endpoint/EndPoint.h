#pragma once
#include "common/threads/SwitchGate.h"
#include "runtime/protocol/commands/ICommandEndPoint.h"
#include "runtime/protocol/encrypt/Encrypt.h"
#include "runtime/protocol/endpoint/IEndPoint.h"
#include "runtime/protocol/endpoint/IEndPointLifetimeObserver.h"
#include "runtime/protocol/endpoint/IUnitHold.h"
#include "runtime/protocol/endpoint/IUnsolicitedSource.h"
#include "runtime/protocol/endpoint/UnsolicitedMsgObserver.h"
#include "runtime/protocol/endpoint/UnsolicitedObserverRegistry.h"

#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

struct N2KMsg_s;

namespace QCCompLib {

class Command;
class CommandTimeout;
class MsgFrontend;

// One addressable device: the locally attached gateway, a device behind it on the NMEA 2000
// bus, or an IP device. Commands run on the caller's thread on the protocol current when they
// start, which each holds alive until it is over: a switch waits for the commands under way, and
// a protocol replaced or dropped otherwise (a mode set directly, the connection's end) leaves
// them waiting on a link that no longer answers.
//
// The connection that made an end point borrows it its command time-out policy and, when it goes,
// retires the end point (retire): from then on every operation answers as without a protocol,
// and nothing of the connection is touched, however long a caller keeps the end point.
class EndPoint : public IEndPoint,
                 public ICommandEndPoint,
                 public IUnsolicitedSource,
                 public std::enable_shared_from_this<EndPoint> {
public:
    static constexpr std::uint8_t kLocalAddress = 0xFE;

    // The locally attached gateway (mode 0).
    explicit EndPoint(CommandTimeout* policy);
    // A device behind the gateway at the given NMEA 2000 source address (mode 2).
    EndPoint(CommandTimeout* policy, std::uint8_t address);
    // An IP device (mode 3); port 987 selects the legacy framing.
    EndPoint(CommandTimeout* policy, std::string address, int port);
    ~EndPoint() override;
    EndPoint(const EndPoint&) = delete;
    EndPoint& operator=(const EndPoint&) = delete;

    int reInitMainApp(BemResult* result) override;
    int commitToEEPROM(BemResult* result) override;
    int commitToFlash(BemResult* result) override;
    int getHardwareInfo(HardwareInfoResult* result) override;
    int getOperatingMode(OperatingModeResult* result, int retries) override;
    int setOperatingMode(int mode, OperatingModeResult* result) override;
    int getPortPCode(PortFlagsResult* result) override;
    int setPortPCode(std::uint32_t length, const std::uint8_t* bytes, PortFlagsResult* result) override;
    int getPortDupDelete(PortFlagsResult* result) override;
    int setPortDupDelete(std::uint32_t length, const std::uint8_t* bytes, PortFlagsResult* result) override;
    int getTotalTime(TotalTimeResult* result) override;
    int setTotalTime(std::uint32_t totalTimeSeconds, std::uint32_t passkeyId, TotalTimeResult* result) override;
    int getPortBaudrate(std::uint8_t port, PortBaudRateResult* result) override;
    int setPortBaudrate(
        std::uint8_t port, std::uint32_t sessionBaud, std::uint32_t storeBaud, PortBaudRateResult* result) override;
    int getSupportedPGNList(SupportedPgnListResult* result) override;
    int getNMEAProductInfo(ProductInfoResult* result) override;
    // The same with the repetitions the caller chooses: one that asks again by itself can look
    // between the attempts whether to go on.
    int getNMEAProductInfo(ProductInfoResult* result, int retries);
    int getCANConfig(CanConfigResult* result) override;
    int setCANConfig(std::uint8_t preferredAddress, std::uint8_t systemInstance, std::uint8_t deviceInstance,
        CanConfigResult* result) override;
    int getNMEAConfigInfo(ConfigInfoResult* result) override;
    int getCANInfoField1(CanInfoFieldResult* result) override;
    int setCANInfoField1(const char* text, CanInfoFieldResult* result) override;
    int getCANInfoField2(CanInfoFieldResult* result) override;
    int setCANInfoField2(const char* text, CanInfoFieldResult* result) override;
    int getCANInfoField3(CanInfoFieldResult* result) override;
    int getRxPGNEnable(std::uint32_t pgn, RxPgnEnableResult* result) override;
    int setRxPGNEnable(std::uint32_t pgn, std::uint8_t enable, std::uint32_t mask, RxPgnEnableResult* result) override;
    int getTxPGNEnable(std::uint32_t pgn, TxPgnEnableResult* result) override;
    int setTxPGNEnable(
        std::uint32_t pgn, std::uint8_t enable, std::uint32_t txRate, TxPgnEnableResult* result) override;
    int getRxPGNEnableList(RxPgnListResult* result) override;
    int getTxPGNEnableList(TxPgnListResult* result) override;
    int clearPGNEnableList(int listId, PgnListIdResult* result) override;
    int activatePGNEnableLists(BemResult* result) override;
    int defaultPGNEnableList(int listId, PgnListIdResult* result) override;
    int getParamsPGNEnableLists(PgnListParamsResult* result) override;
    int echoCommand(const ByteZoz* request, ByteArrayResult* result) override;
    int jsonRpcCommand(const ByteZoz* request, ByteArrayResult* result) override;
    int getNonVolKeyValuePair(
        int type, const std::uint8_t* key, std::uint8_t keyLength, KeyValueResult* result) override;
    int setNonVolKeyValuePair(int type, const std::uint8_t* key, std::uint8_t keyLength, const std::uint8_t* value,
        std::uint8_t valueLength, KeyValueResult* result) override;
    int getChannelRange(std::uint8_t channelId, ChannelSettingResult* result) override;
    int setChannelRange(std::uint8_t channelId, std::uint8_t range, ChannelSettingResult* result) override;
    int getChannelIFeed(std::uint8_t channelId, ChannelSettingResult* result) override;
    int setChannelIFeed(std::uint8_t channelId, std::uint8_t iFeedLevel, ChannelSettingResult* result) override;
    int anlgSampleRqst(std::uint8_t channelType, std::uint8_t channelId, std::uint8_t sampleCount,
        SampleRequestResult* result) override;
    int getJigLidMicroswitch(FlagResult* result) override;
    int setEutUsbILimitSelect(std::uint8_t select, BemResult* result) override;
    int setEutUsbVBUS(std::uint8_t enable, BemResult* result) override;
    int setEutUsbDPDM(std::uint8_t enable, BemResult* result) override;
    int setEutUsbOCS(std::uint8_t input, BemResult* result) override;
    int getEutUsbBusFault(FlagResult* result) override;
    int getEutUsbPortPwr(FlagResult* result) override;
    int setI2C_Start(BemResult* result) override;
    int setI2C_Stop(BemResult* result) override;
    int setI2C_WriteBytes(std::uint8_t length, const std::uint8_t* bytes, BemResult* result) override;
    int getI2C_ReadBytes(std::uint8_t byteCount, ByteArrayResult* result) override;
    int programDBSetSector(std::uint32_t sectorId, ProgramSectorResult* result) override;
    int programDBErase(BemResult* result) override;
    int programDBWriteVerify(
        std::uint32_t addressOffset, int length, const std::uint8_t* data, BemResult* result) override;
    int programDBFinalise(std::uint32_t sectorCrc, ProgramFinaliseResult* result) override;
    int programDBRead(std::uint32_t addressOffset, std::uint8_t blockSize, ProgramReadResult* result) override;
    int bootloaderConnect(std::uint8_t fullAck, BootConnectResult* result) override;
    int bootFinaliseFlash(BemResult* result) override;
    int bootReSync(BemResult* result) override;
    int bootEraseFlash(std::uint32_t address, BootEraseResult* result) override;
    int bootEraseFlashV2(std::uint32_t startAddress, std::uint32_t lastAddress, BootTripleResult* result) override;
    int bootWriteFlash(
        std::uint32_t address, std::uint32_t length, const std::uint8_t* data, BootWriteResult* result) override;
    int bootReadFlash(std::uint32_t address, std::uint8_t count, BootReadResult* result) override;
    int bootCrcFlash(std::uint32_t address, std::uint32_t length, BootTripleResult* result) override;
    int bootWriteEEPROM(
        std::uint32_t address, std::uint32_t length, const std::uint8_t* data, BootWriteResult* result) override;
    int bootReadEEPROM(std::uint32_t address, std::uint8_t count, BootReadResult* result) override;
    int mdtRequestTransfer(std::uint8_t pairCount, const std::uint8_t* pairs, MdtRequestResult* result) override;

    std::shared_ptr<Protocol> getProtocol() override;
    bool isLocal() override { return m_local; }
    std::uint32_t getIpProtocolOption() override { return m_ipProtocolOption; }
    void dropProtocol() override;
    int createBDTPSerial() override;
    int createRemoteViaIP() override;
    int createN183Serial() override;
    int createRawAsciiViaIP() override;
    int createN2kAsciiViaIP() override;
    int getProtocolMode() override;
    void setIpProtocolOption(std::uint32_t value) override;
    std::uint8_t getDeviceAddress() override;
    std::string getIpAddress() override;
    std::uint16_t getIpPort() override { return m_ipPort; }
    bool enableBootEraseFlashV2Reports() override;
    bool disableBootEraseFlashV2Reports() override;
    int addBSTObserver(IBstObserver* observer) override;
    int removeBSTObserver(IBstObserver* observer) override;
    int addLifetimeObserver(IEndPointLifetimeObserver* observer) override;
    int removeLifetimeObserver(IEndPointLifetimeObserver* observer) override;
    int addUnsolicitedObserver(IUnsolicitedObserver* observer) override;
    int removeUnsolicitedObserver(IUnsolicitedObserver* observer) override;
    int setEncryptors(QuorKitLib::IEncrypt* protocolEncryptor, QuorKitLib::IEncrypt* commandEncryptor) override;
    int sendNMEA2000(std::uint8_t priority, std::uint32_t pgn, std::uint8_t destination, std::uint32_t length,
        const std::uint8_t* data) override;
    int n2kComplexGFCommand(std::uint8_t priority, std::uint32_t pgn, std::uint8_t destination, std::uint32_t length,
        const std::uint8_t* data, GroupFunctionResult* result) override;
    int n2kComplexGFCommandIgnoreReply(std::uint8_t priority, std::uint32_t pgn, std::uint8_t destination,
        std::uint32_t length, const std::uint8_t* data) override;
    // An ISO request for the PGN to the device at destination on the bus, through this end point's
    // link; reply receives that device's message of the PGN. 0, or QVN_ERR_CMD_TIMEOUT when the
    // device at that address sends none (any other sender's is no answer).
    int n2kIsoRequest(std::uint32_t pgn, std::uint8_t destination, N2KMsg_s* reply);
    void markReplyReceived() override;
    std::uint32_t getLastActivity() override;
    std::uint32_t getActivityAge() override;
    // Since the device's last unsolicited message (its status reports), in milliseconds.
    std::uint32_t getUnsolicitedAge();
    bool markTransportOpen() override;
    bool markTransportClosed() override;
    bool isTransportClosed() override;

    // Last-unsolicited and last-activity ticks become now.
    void markUnsolicitedReceived() override;
    bool isOwnDeviceSender(int carriedSender) override;

    void registerUnsolicitedObservers(MsgFrontend* frontend);

    // Holds the end point to the unit a job was chosen for (IUnitHold) until the hold is removed:
    // every BEM message of its device is shown to the hold, and once a hold has refused one, no
    // request goes out (QVN_ERR_FW_WRONG_DEVICE) and a command whose answer was refused fails with
    // that code. Jobs that overlap each hold the end point with a hold of their own.
    void addUnitHold(std::shared_ptr<IUnitHold> hold);
    void removeUnitHold(const std::shared_ptr<IUnitHold>& hold);

    // What a switch hands from the protocol it replaces to the new one (the observers it keeps).
    using Handover = std::function<void(Protocol& before, Protocol& after)>;
    // Runs change, which replaces this end point's protocol (a link mode switch), once the
    // commands of this end point under way when it asks are over; commands that start after it
    // asked wait until it is done, so commands asked back to back never keep it out. When change
    // replaces the protocol, handover runs as one step with the replacement, under the observer
    // gate (below), while neither protocol is bound to the link: change lets the old one go of
    // the link first and binds the new one after. Must not be called from inside a command.
    int switchProtocol(const std::function<int()>& change, Handover handover = {});
    // Runs use on the current protocol under the observer gate, so that it falls wholly before a
    // switch's replacement of the protocol, whose handover then carries the observers it left to
    // the new protocol, or wholly after, on the new protocol. Observer changes run here, and so do
    // sends that may call the observers (a message too long for the link is told to them on the
    // sender's thread): the replacement takes the observers off the old link, which waits for
    // their calls under way, and never finds one under way there. QVN_ERR_NO_OBJECT without a
    // protocol. Uses share the gate, and a thread already inside passes again, so an observer
    // may change observers or send from its call while another thread's removal waits for that
    // call; only a replacement excludes them, and it comes while no link is bound to the port and
    // waits for no delivery. A use waits at most for a replacement, never for a command.
    int useLink(const std::function<int(Protocol&)>& use);
    int changeObservers(const std::function<int(Protocol&)>& change) { return useLink(change); }
    // The connection that made this end point is going: its policy is no longer asked, the
    // protocol is dropped (commands under way on it end at once, as on a closed link) and none is
    // made again. Every operation then answers as without a protocol.
    void retire();
    void unregisterUnsolicitedObservers(MsgFrontend* frontend);

private:
    EndPoint(CommandTimeout* policy, bool local, std::uint8_t address, std::string ipAddress, std::uint16_t ipPort);

    template <typename Make> int createProtocol(int wanted, Make make);
    void setProtocol(std::shared_ptr<Protocol> protocol);
    // The current protocol's message front end, holding the protocol alive.
    std::shared_ptr<MsgFrontend> frontend();
    Encrypt* cipher() { return &m_commandEncryptor; }
    std::vector<std::shared_ptr<IUnitHold>> unitHolds();
    // A hold has refused a message of the device: nothing more is sent.
    bool heldOff();
    // On the dispatching thread: a BEM message's header, shown to the hold when the device sent it.
    void onDeviceHeader(const BemHeader& header, bool withPayload);
    std::uint32_t timeoutFor(std::uint32_t defaultMs);
    int run(Command& command);
    // The command of class C with the time-out and repetitions C declares, then params; defined
    // in EndPointCommandRun.h for the files that forward the commands.
    template <typename C, typename Result, typename... Params> C makeCommand(Result* result, Params... params);
    template <typename C, typename Result, typename... Params> int runCommand(Result* result, Params... params);

    std::list<IEndPointLifetimeObserver*> m_lifetimeObservers;
    std::mutex m_identityMutex;
    std::uint8_t m_deviceAddress;
    std::string m_ipAddress;
    std::uint16_t m_ipPort;
    bool m_local;
    Encrypt m_protocolEncryptor;
    Encrypt m_commandEncryptor;
    std::uint32_t m_ipProtocolOption = 0;
    std::uint32_t m_lastUnsolicited;
    std::uint32_t m_lastReply;
    std::uint32_t m_lastActivity;
    std::recursive_mutex m_activityMutex;
    std::mutex m_policyMutex; // m_policy, which retire clears while commands may ask it
    CommandTimeout* m_policy; // the connection's, borrowed until retire
    bool m_retired = false; // under the observer gate
    UnsolicitedObserverRegistry m_registry { this };
    StartupStatusObserver m_startupStatus { &m_registry };
    ErrorReportObserver m_errorReport { &m_registry };
    SystemStatusObserver m_systemStatus { &m_registry };
    AnlgSampleObserver m_anlgSample { &m_registry };
    NegativeAckObserver m_negativeAck { &m_registry };
    DebugU32Observer m_debugU32 { &m_registry };
    DebugS32Observer m_debugS32 { &m_registry };
    DebugS64Observer m_debugS64 { &m_registry };
    ConfirmSoftwareResetObserver m_confirmSoftwareReset { &m_registry };
    EraseFlashV2Observer m_eraseFlashV2 { &m_registry };
    mutable std::mutex m_protocolLock; // m_protocol, read by the worker while a switch replaces it
    std::shared_ptr<Protocol> m_protocol;
    // Shared by running commands, exclusive for a switch, which commands that come after it asked
    // wait behind.
    DeviceLib::SwitchGate m_commandGate;
    // Shared by observer changes and sends (useLink), exclusive for a protocol's replacement and
    // its handover. A change may wait for a call under way (a removal waits for the observer's
    // call), whose observer may be changing observers too: uses never exclude each other, and one
    // that re-enters from a call on a thread already inside passes. A replacement comes while no
    // link is bound, when no use waits for a delivery.
    DeviceLib::SwitchGate m_observerGate;
    std::mutex m_handoverMutex;
    Handover m_handover; // the running switch's
    std::mutex m_holdMutex;
    std::vector<std::shared_ptr<IUnitHold>> m_holds;
};

} // namespace QCCompLib
