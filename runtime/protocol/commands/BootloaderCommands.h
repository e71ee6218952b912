/*
 * Makes a command class of each bootloader operation by binding a request id, a default wait, a
 * result record and a decoder in one template. The caller constructs the command, sets the fields
 * its request uses, and then executes it. Command::execute calls encode, which checks for a
 * refused data block and passes on to encodeRequest, the one function a concrete class may
 * replace. The answer is decoded by the function given as the template argument.
 */
#pragma once
#include "runtime/protocol/codec/BootloaderPayloads.h"
#include "runtime/protocol/commands/DecodingCommand.h"

namespace QCCompLib {

// The bootloader's commands (0xA6xx answered under 0xA5xx, 0xA8xx under 0xA7xx). Their request
// parameters are the Bootloader fields, set after construction.
template <std::uint16_t RequestId, std::uint32_t DefaultMs, typename Result, int (*Decode)(const ByteZoz*, Result*)>
class BootloaderCommand : public DecodingCommand<Result, Decode>, public Bootloader {
public:
    static constexpr std::uint16_t kRequestId = RequestId;
    // Only offered to whoever creates the command: the constructor does not fall back on it.
    static constexpr std::uint32_t kDefaultTimeoutMs = DefaultMs;
    // The answer's id is the request's less 0x100, so 0xA802 is answered under 0xA702. The final 1
    // allows one repetition: a silent device is sent the request twice.
    BootloaderCommand(std::shared_ptr<MsgFrontend> frontend, Result* result, Encrypt* cipher, std::uint32_t timeoutMs)
        : DecodingCommand<Result, Decode>(std::move(frontend), result, cipher, RequestId - 0x100, timeoutMs, 1)
    {
    }
    void setOption(std::uint8_t value) { option = value; }
    void setAddress(std::uint32_t value) { address = value; }
    void setLastAddress(std::uint32_t value) { lastAddress = value; }
    void setSize(std::uint32_t value) { size = value; }
    // More than one block is refused (QVN_ERR_BEM_BLOCK_TOO_LONG), then and again when the command runs: a firmware
    // block is never written cut short.
    int setData(const void* bytes, std::uint32_t count)
    {
        // Remembered because a caller may ignore the returned code. A later block that is accepted
        // clears the refusal.
        m_dataRefusal = Bootloader::setData(bytes, count);
        return m_dataRefusal;
    }

protected:
    // Derived classes override encodeRequest and not this, or a refused block would no longer stop
    // the command. The this-> is needed because m_request sits in a base that depends on the
    // template parameters.
    int encode() override { return m_dataRefusal != 0 ? m_dataRefusal : encodeRequest(&this->m_request); }
    // By default the request is a bare header with no payload.
    virtual int encodeRequest(ByteZoz* buffer) { return bem_putHeader(RequestId, buffer, 0); }

private:
    int m_dataRefusal = 0;
};

class BootloaderConnect : public BootloaderCommand<0xA600, 300, BootConnectResult, bem_decodeBootConnect> {
public:
    using BootloaderCommand::BootloaderCommand;

protected:
    int encodeRequest(ByteZoz* buffer) override { return bem_encodeBootConnect(buffer, option); }
};
// Sends the bare header. Inherited constructors keep the access they have in the base, so they are
// public here without a public label.
class BootFinaliseFlash : public BootloaderCommand<0xA603, 300, BemResult, bem_decodeHeaderOnly> {
    using BootloaderCommand::BootloaderCommand;
};
class BootReSync : public BootloaderCommand<0xA610, 300, BemResult, bem_decodeHeaderOnly> {
    using BootloaderCommand::BootloaderCommand;
};
// Sends address alone; lastAddress and size have no effect.
class BootEraseFlash : public BootloaderCommand<0xA801, 300, BootEraseResult, bem_decodeBootErase> {
public:
    using BootloaderCommand::BootloaderCommand;

protected:
    int encodeRequest(ByteZoz* buffer) override { return bem_encodeBootErasePage(buffer, address); }
};
// Needs address, data and size, and has a longer default wait than the other commands here, 500
// against 300.
class BootWriteFlash : public BootloaderCommand<0xA802, 500, BootWriteResult, bem_decodeBootWrite> {
public:
    using BootloaderCommand::BootloaderCommand;

protected:
    int encodeRequest(ByteZoz* buffer) override { return bem_encodeBootWrite(kRequestId, buffer, address, data, size); }
};
// The section is given by address and lastAddress, not by size.
class BootEraseFlashV2 : public BootloaderCommand<0xA803, 300, BootTripleResult, bem_decodeBootTriple> {
public:
    using BootloaderCommand::BootloaderCommand;

protected:
    int encodeRequest(ByteZoz* buffer) override { return bem_encodeBootEraseSection(buffer, address, lastAddress); }
};
class BootReadFlash : public BootloaderCommand<0xA804, 300, BootReadResult, bem_decodeBootRead> {
public:
    using BootloaderCommand::BootloaderCommand;

protected:
    int encodeRequest(ByteZoz* buffer) override { return bem_encodeBootRead(kRequestId, buffer, address, size); }
};
// Takes address and size, but shares its record and decoder with BootEraseFlashV2.
class BootCrcFlash : public BootloaderCommand<0xA805, 300, BootTripleResult, bem_decodeBootTriple> {
public:
    using BootloaderCommand::BootloaderCommand;

protected:
    int encodeRequest(ByteZoz* buffer) override { return bem_encodeBootCrc(buffer, address, size); }
};
// Same encoder and decoder as BootWriteFlash; kRequestId alone makes it an EEPROM write.
class BootWriteEEPROM : public BootloaderCommand<0xA806, 300, BootWriteResult, bem_decodeBootWrite> {
public:
    using BootloaderCommand::BootloaderCommand;

protected:
    int encodeRequest(ByteZoz* buffer) override { return bem_encodeBootWrite(kRequestId, buffer, address, data, size); }
};
// Differs from BootReadFlash only in its ids.
class BootReadEEPROM : public BootloaderCommand<0xA807, 300, BootReadResult, bem_decodeBootRead> {
public:
    using BootloaderCommand::BootloaderCommand;

protected:
    int encodeRequest(ByteZoz* buffer) override { return bem_encodeBootRead(kRequestId, buffer, address, size); }
};

} // namespace QCCompLib
