/*
 * Declares the device operations as one abstract class, so that calling code can issue commands
 * without depending on the class that carries them out. Request values are passed as plain
 * integers, as pointers with a separate length, or as a ByteZoz. The answer comes back through a
 * typed record that the caller provides, while the int return tells whether it arrived and was
 * accepted. The payload headers are included here because they bring in those record types.
 */
#pragma once
#include "common/support/ByteZoz.h"
#include "runtime/protocol/codec/BemMessage.h"
#include "runtime/protocol/codec/BootloaderPayloads.h"
#include "runtime/protocol/codec/IdentityPayloads.h"
#include "runtime/protocol/codec/MaintenancePayloads.h"
#include "runtime/protocol/codec/PgnListPayloads.h"
#include "runtime/protocol/codec/ProgramDatabasePayloads.h"
#include "runtime/protocol/codec/TestJigPayloads.h"
#include "runtime/protocol/codec/TransferPayloads.h"
#include "runtime/protocol/codec/TunnelPayloads.h"
#include "runtime/protocol/endpoint/ConfigInfoResult.h"

#include <cstdint>

namespace QCCompLib {

// The device command set. Each operation sends one request (getNMEAConfigInfo three) and blocks
// until the answer, the last timeout or the end of the link; the answer is decoded into the
// caller's record, which is neither cleared nor checked. Results: 0, the device's error code
// from the answer, or a negative QVNErrorCode_e.
class ICommand_s {
public:
    // Virtual so that an implementation can be destroyed through a pointer to this interface.
    virtual ~ICommand_s() = default;

    virtual int reInitMainApp(BemResult* result) = 0;
    virtual int commitToEEPROM(BemResult* result) = 0;
    virtual int commitToFlash(BemResult* result) = 0;
    virtual int getHardwareInfo(HardwareInfoResult* result) = 0;
    // EndPoint treats a retries value of zero or below as 0.
    virtual int getOperatingMode(OperatingModeResult* result, int retries) = 0;
    // EndPoint sends only the low 16 bits of mode, and keeps the caller waiting another 250 ms
    // after the command has ended, even when it failed.
    virtual int setOperatingMode(int mode, OperatingModeResult* result) = 0;
    virtual int getPortPCode(PortFlagsResult* result) = 0;
    // bytes must point to at least length bytes; the result record is the same type that the
    // getter fills.
    virtual int setPortPCode(std::uint32_t length, const std::uint8_t* bytes, PortFlagsResult* result) = 0;
    virtual int getPortDupDelete(PortFlagsResult* result) = 0;
    virtual int setPortDupDelete(std::uint32_t length, const std::uint8_t* bytes, PortFlagsResult* result) = 0;
    virtual int getTotalTime(TotalTimeResult* result) = 0;
    virtual int setTotalTime(std::uint32_t totalTimeSeconds, std::uint32_t passkeyId, TotalTimeResult* result) = 0;
    virtual int getPortBaudrate(std::uint8_t port, PortBaudRateResult* result) = 0;
    // The two rates are separate request values of the same type, so take care with their order at
    // the call.
    virtual int setPortBaudrate(
        std::uint8_t port, std::uint32_t sessionBaud, std::uint32_t storeBaud, PortBaudRateResult* result)
        = 0;
    virtual int getSupportedPGNList(SupportedPgnListResult* result) = 0;
    // EndPoint also has an overload that takes a repetition count, but it cannot be reached
    // through this interface.
    virtual int getNMEAProductInfo(ProductInfoResult* result) = 0;
    virtual int getCANConfig(CanConfigResult* result) = 0;
    virtual int setCANConfig(std::uint8_t preferredAddress, std::uint8_t systemInstance, std::uint8_t deviceInstance,
        CanConfigResult* result)
        = 0;
    // The three requests run in the order of the fields. If the second fails, the first
    // description is already in the record, the other texts are untouched and the head has not
    // been written.
    virtual int getNMEAConfigInfo(ConfigInfoResult* result) = 0;
    virtual int getCANInfoField1(CanInfoFieldResult* result) = 0;
    // EndPoint accepts a null text and sends it as an empty one; otherwise the text must be
    // terminated.
    virtual int setCANInfoField1(const char* text, CanInfoFieldResult* result) = 0;
    virtual int getCANInfoField2(CanInfoFieldResult* result) = 0;
    virtual int setCANInfoField2(const char* text, CanInfoFieldResult* result) = 0;
    // Field 3 can only be read here; there is no matching setter as there is for fields 1 and 2.
    virtual int getCANInfoField3(CanInfoFieldResult* result) = 0;
    virtual int getRxPGNEnable(std::uint32_t pgn, RxPgnEnableResult* result) = 0;
    virtual int setRxPGNEnable(std::uint32_t pgn, std::uint8_t enable, std::uint32_t mask, RxPgnEnableResult* result)
        = 0;
    virtual int getTxPGNEnable(std::uint32_t pgn, TxPgnEnableResult* result) = 0;
    virtual int setTxPGNEnable(std::uint32_t pgn, std::uint8_t enable, std::uint32_t txRate, TxPgnEnableResult* result)
        = 0;
    virtual int getRxPGNEnableList(RxPgnListResult* result) = 0;
    virtual int getTxPGNEnableList(TxPgnListResult* result) = 0;
    // listId is an int here, but EndPoint passes on only its low byte, so ids should stay within 0
    // to 255.
    virtual int clearPGNEnableList(int listId, PgnListIdResult* result) = 0;
    virtual int activatePGNEnableLists(BemResult* result) = 0;
    virtual int defaultPGNEnableList(int listId, PgnListIdResult* result) = 0;
    virtual int getParamsPGNEnableLists(PgnListParamsResult* result) = 0;
    // In both tunnel operations the request is read only, and the answer goes to a separate
    // record.
    virtual int echoCommand(const ByteZoz* request, ByteArrayResult* result) = 0;
    virtual int jsonRpcCommand(const ByteZoz* request, ByteArrayResult* result) = 0;
    // The key is given by pointer and length, so it needs no terminator and may contain zero
    // bytes; its length is at most 255.
    virtual int getNonVolKeyValuePair(int type, const std::uint8_t* key, std::uint8_t keyLength, KeyValueResult* result)
        = 0;
    virtual int setNonVolKeyValuePair(int type, const std::uint8_t* key, std::uint8_t keyLength,
        const std::uint8_t* value, std::uint8_t valueLength, KeyValueResult* result)
        = 0;
    virtual int getChannelRange(std::uint8_t channelId, ChannelSettingResult* result) = 0;
    virtual int setChannelRange(std::uint8_t channelId, std::uint8_t range, ChannelSettingResult* result) = 0;
    virtual int getChannelIFeed(std::uint8_t channelId, ChannelSettingResult* result) = 0;
    virtual int setChannelIFeed(std::uint8_t channelId, std::uint8_t iFeedLevel, ChannelSettingResult* result) = 0;
    // All three request values are single bytes, so one request can ask for at most 255 samples.
    virtual int anlgSampleRqst(
        std::uint8_t channelType, std::uint8_t channelId, std::uint8_t sampleCount, SampleRequestResult* result)
        = 0;
    virtual int getJigLidMicroswitch(FlagResult* result) = 0;
    virtual int setEutUsbILimitSelect(std::uint8_t select, BemResult* result) = 0;
    virtual int setEutUsbVBUS(std::uint8_t enable, BemResult* result) = 0;
    virtual int setEutUsbDPDM(std::uint8_t enable, BemResult* result) = 0;
    virtual int setEutUsbOCS(std::uint8_t input, BemResult* result) = 0;
    virtual int getEutUsbBusFault(FlagResult* result) = 0;
    virtual int getEutUsbPortPwr(FlagResult* result) = 0;
    virtual int setI2C_Start(BemResult* result) = 0;
    virtual int setI2C_Stop(BemResult* result) = 0;
    // The byte-wide length limits one write to 255 bytes; a longer transfer has to be split by the
    // caller.
    virtual int setI2C_WriteBytes(std::uint8_t length, const std::uint8_t* bytes, BemResult* result) = 0;
    virtual int getI2C_ReadBytes(std::uint8_t byteCount, ByteArrayResult* result) = 0;
    virtual int programDBSetSector(std::uint32_t sectorId, ProgramSectorResult* result) = 0;
    virtual int programDBErase(BemResult* result) = 0;
    // length is signed, and EndPoint turns a negative value into 0 rather than rejecting the call.
    virtual int programDBWriteVerify(
        std::uint32_t addressOffset, int length, const std::uint8_t* data, BemResult* result)
        = 0;
    virtual int programDBFinalise(std::uint32_t sectorCrc, ProgramFinaliseResult* result) = 0;
    // A read covers at most 255 because of the byte-wide blockSize, while the write above takes
    // its length as an int. Reading back a 600-byte block therefore needs at least three calls.
    virtual int programDBRead(std::uint32_t addressOffset, std::uint8_t blockSize, ProgramReadResult* result) = 0;
    virtual int bootloaderConnect(std::uint8_t fullAck, BootConnectResult* result) = 0;
    virtual int bootFinaliseFlash(BemResult* result) = 0;
    virtual int bootReSync(BemResult* result) = 0;
    virtual int bootEraseFlash(std::uint32_t address, BootEraseResult* result) = 0;
    // Takes the last address of the range rather than a length, unlike the CRC operation, which
    // takes a start and a length.
    virtual int bootEraseFlashV2(std::uint32_t startAddress, std::uint32_t lastAddress, BootTripleResult* result) = 0;
    // data is read only and must provide length bytes; the EEPROM write has the same parameters.
    virtual int bootWriteFlash(
        std::uint32_t address, std::uint32_t length, const std::uint8_t* data, BootWriteResult* result)
        = 0;
    // count is a single byte, so at most 255 can be requested here, even though the write takes a
    // 32-bit length.
    virtual int bootReadFlash(std::uint32_t address, std::uint8_t count, BootReadResult* result) = 0;
    virtual int bootCrcFlash(std::uint32_t address, std::uint32_t length, BootTripleResult* result) = 0;
    virtual int bootWriteEEPROM(
        std::uint32_t address, std::uint32_t length, const std::uint8_t* data, BootWriteResult* result)
        = 0;
    virtual int bootReadEEPROM(std::uint32_t address, std::uint8_t count, BootReadResult* result) = 0;
    // pairCount counts pairs, not bytes: EndPoint reads pairs as an array of MdtChannelPair, so
    // the buffer must hold pairCount whole records.
    virtual int mdtRequestTransfer(std::uint8_t pairCount, const std::uint8_t* pairs, MdtRequestResult* result) = 0;
};

} // namespace QCCompLib
