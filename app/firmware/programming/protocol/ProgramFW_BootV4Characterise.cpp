/*
 * Programs and verifies a device's one-time values by comparing a wanted value with a copy taken
 * at the last read. A read request records its kind in m_readKind, and notifyReadComplete uses
 * that to fill either the characterisation copy or the option byte copy and mark it valid. The
 * characterisation setters and checkers refuse to run until their copy is valid. A setter that has
 * something to write builds a small image and passes it to requestWrite. No setter here updates
 * the copies, so a check that is to see a new value needs a fresh read first.
 */
#include "app/firmware/programming/protocol/ProgramFW_BootV4.h"

#include "common/errors/QVNErrorCode.h"

#include <cstring>

// The bootloader's one-time characterisation block (read with the flash read at address 0):
// structure id, serial number, hardware id, firmware CRC at 0, 4, 8 and 12; date and time at
// 18 and 20; the MAC address at 28 when the structure id is not 1. A field is blank while all
// its bits are set, and is written only then.

namespace QuorKitLib {

namespace {

constexpr std::uint32_t kSerialOffset = 4;
constexpr std::uint32_t kHardwareIdOffset = 8;
constexpr std::uint32_t kFirmwareCrcOffset = 12;
constexpr std::uint32_t kDateOffset = 18;
constexpr std::uint32_t kTimeOffset = 20;
// The eight bytes from here end at 36, which is the size of m_char and the longer of the two
// lengths readBootInfo asks for.
constexpr std::uint32_t kMacOffset = 28;
const char* const kNotReceived = "Bootloader 'Connect' info not yet received";
const char* const kNoMac = "Device does not have a MAC Address option";

// Assembles the value byte by byte, so the offset needs no alignment and the host's byte order
// does not matter: 78 56 34 12 gives 0x12345678. The inner cast widens the byte before the shift,
// which the upper bytes of a 64-bit value need.
template <typename T> T readLE(const std::uint8_t* bytes)
{
    T value = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        value |= static_cast<T>(static_cast<T>(bytes[i]) << (8 * i));
    return value;
}

// A setter uses the first two texts and a checker the last two. In each pair the first is traced
// as a success and the second is reported as an operational error.
struct FieldTexts {
    const char* alreadyProgrammed;
    const char* notBlank;
    const char* correct;
    const char* mismatch;
};

const FieldTexts kSerialTexts { "Serial number already programmed in Bootloader",
    "Serial Number not blank, Bootloader already characterised", "Serial number programmed correctly",
    "Serial number does not match that held in Device" };
const FieldTexts kHardwareIdTexts { "Hardware ID already programmed in Bootloader",
    "Hardware ID not blank, Bootloader already characterised", "Hardware ID programmed correctly",
    "Hardware ID does not match that held in Device" };
const FieldTexts kCrcTexts { "Firmware CRC already programmed in Bootloader",
    "Firmware CRC not blank, bootloader already characterised", "Firmware CRC programmed correctly",
    "Firmware CRC does not match Device's copy" };
const FieldTexts kDateTimeTexts { "Time & Date already programmed in Bootloader",
    "Date & Time not blank, Bootloader already characterised", "Date & Time programmed correctly",
    "Date & Time does not match that held in Device" };
const FieldTexts kMacTexts { "MAC Address is already programmed in Bootloader",
    "MAC Address not blank, Bootloader already characterised", "MAC Address programmed correctly",
    "MAC Address does not match that held in Device" };

} // namespace

bool ProgramFW_BootV4::readBootInfo()
{
    m_readKind = 1;
    m_charValid = false;
    // The range's second value is its end, so 28 stops just before the MAC address and 36 includes
    // it. While the boot information is not yet valid the structure is unknown, and the longer
    // range is read.
    const std::uint32_t length = m_bootInfo.isBootInfoValid() && m_bootInfo.structureId() == kBootInfoV4 ? 28 : 36;
    return requestRead({ AddressRange(0, length) }, &m_bootInfoImage);
}

bool ProgramFW_BootV4::readOptionBytes()
{
    m_readKind = 2;
    m_optionBytesValid = false;
    return requestRead({ AddressRange(kOptionBytesAddress, kOptionBytesAddress + 4) }, &m_optionBytesImage);
}

void ProgramFW_BootV4::notifyReadComplete(MemBlocks* image)
{
    if (m_readKind == 1 && image != nullptr) {
        // All 36 bytes are asked for below even when only 28 were read from the device, so any
        // byte read_u8Array leaves untouched counts as blank, not as a leftover of an earlier
        // read.
        m_char.fill(0xFF);
        image->read_u8Array(0, m_char.data(), static_cast<std::uint32_t>(m_char.size()));
        m_charValid = true;
    } else if (m_readKind == 2 && image != nullptr) {
        image->read_u8Array(kOptionBytesAddress, m_optionBytes.data(), 4);
        m_optionBytesValid = true;
    }
    // Cleared before the base class is told, so that a read started from that notification would
    // keep the kind it sets. With kind 0, a completed read of any other image leaves both copies
    // alone.
    m_readKind = 0;
    ProgramFW::notifyReadComplete(image);
}

bool ProgramFW_BootV4::characterisationValid()
{
    if (m_charValid)
        return true;
    notifyOperationalError(QVN_ERR_PRG_CHARACTERISATION, kNotReceived);
    return false;
}

// Adds the value to the image lowest byte first, matching readLE. The length must be at most 8,
// the size of the buffer; the image is not cleared here, so a caller can add several fields to it.
bool ProgramFW_BootV4::writeField(MemBlocks& image, std::uint32_t offset, std::uint64_t value, std::uint32_t length)
{
    std::uint8_t bytes[8];
    for (std::uint32_t i = 0; i < length; ++i)
        bytes[i] = static_cast<std::uint8_t>(value >> (8 * i));
    image.addBlock(offset, length, bytes);
    return true;
}

namespace {

// The common steps of a one-field setter: already there, not blank, or write it.
template <typename T, typename Write>
bool setField(ProgramFW_BootV4& protocol, T held, T wanted, const FieldTexts& texts, Write write)
{
    // Tested before the blank check, so asking again for the value already held succeeds. Nothing
    // is sent in that case, and the completion is notified here because no write will do it.
    if (held == wanted) {
        protocol.trace(texts.alreadyProgrammed);
        protocol.notifyWriteComplete();
        return true;
    }
    // Blank is all ones in the width of T. The cast matters for types narrower than int: for a
    // 16-bit T, ~T {} is the int -1, which would never equal 0xFFFF.
    if (held != static_cast<T>(~T {})) {
        protocol.notifyOperationalError(QVN_ERR_PRG_CHARACTERISATION, texts.notBlank);
        return false;
    }
    return write();
}

template <typename T> bool checkField(ProgramFW_BootV4& protocol, T held, T wanted, const FieldTexts& texts)
{
    if (held == wanted) {
        protocol.trace(texts.correct);
        return true;
    }
    protocol.notifyOperationalError(QVN_ERR_PRG_CHARACTERISATION, texts.mismatch);
    return false;
}

} // namespace

bool ProgramFW_BootV4::setSerialNumber(std::uint32_t serial)
{
    if (!characterisationValid())
        return false;
    return setField(*this, readLE<std::uint32_t>(&m_char[kSerialOffset]), serial, kSerialTexts, [&] {
        // The image is a member because requestWrite is given its address and the blocks are
        // written in later steps; a local one would be gone by then. Clearing it drops the block
        // of an earlier call.
        m_serialImage.clear();
        writeField(m_serialImage, kSerialOffset, serial, 4);
        return requestWrite(&m_serialImage);
    });
}

bool ProgramFW_BootV4::checkSerialNumber(std::uint32_t serial)
{
    return characterisationValid()
        && checkField(*this, readLE<std::uint32_t>(&m_char[kSerialOffset]), serial, kSerialTexts);
}

bool ProgramFW_BootV4::setHardwareId(std::uint32_t id)
{
    if (!characterisationValid())
        return false;
    return setField(*this, readLE<std::uint32_t>(&m_char[kHardwareIdOffset]), id, kHardwareIdTexts, [&] {
        m_hardwareIdImage.clear();
        writeField(m_hardwareIdImage, kHardwareIdOffset, id, 4);
        return requestWrite(&m_hardwareIdImage);
    });
}

bool ProgramFW_BootV4::checkHardwareId(std::uint32_t id)
{
    return characterisationValid()
        && checkField(*this, readLE<std::uint32_t>(&m_char[kHardwareIdOffset]), id, kHardwareIdTexts);
}

bool ProgramFW_BootV4::setFirmwareCrc(std::uint32_t crc)
{
    if (!characterisationValid())
        return false;
    return setField(*this, readLE<std::uint32_t>(&m_char[kFirmwareCrcOffset]), crc, kCrcTexts, [&] {
        m_crcImage.clear();
        writeField(m_crcImage, kFirmwareCrcOffset, crc, 4);
        return requestWrite(&m_crcImage);
    });
}

bool ProgramFW_BootV4::checkFirmwareCrc(std::uint32_t crc)
{
    return characterisationValid()
        && checkField(*this, readLE<std::uint32_t>(&m_char[kFirmwareCrcOffset]), crc, kCrcTexts);
}

bool ProgramFW_BootV4::setDateTime(std::uint16_t date, std::uint16_t time)
{
    if (!characterisationValid())
        return false;
    const std::uint16_t heldDate = readLE<std::uint16_t>(&m_char[kDateOffset]);
    const std::uint16_t heldTime = readLE<std::uint16_t>(&m_char[kTimeOffset]);
    if (heldDate == date && heldTime == time) {
        trace(kDateTimeTexts.alreadyProgrammed);
        notifyWriteComplete();
        return true;
    }
    // Date and time are written together, so both must be blank. A held date of 0xFFFF with a time
    // of 0x0001 is refused, even if the time is the one wanted.
    if (heldDate != 0xFFFF || heldTime != 0xFFFF) {
        notifyOperationalError(QVN_ERR_PRG_CHARACTERISATION, kDateTimeTexts.notBlank);
        return false;
    }
    m_dateTimeImage.clear();
    writeField(m_dateTimeImage, kDateOffset, date, 2);
    writeField(m_dateTimeImage, kTimeOffset, time, 2);
    // The fields occupy bytes 18 to 19 and 20 to 21, which touch, so they can go out as a single
    // four-byte block.
    m_dateTimeImage.mergeBlocks();
    return requestWrite(&m_dateTimeImage);
}

bool ProgramFW_BootV4::checkDateTime(std::uint16_t date, std::uint16_t time)
{
    if (!characterisationValid())
        return false;
    // Packs both halves into one value for checkField, with the date in the low 16 bits: date
    // 0x1234 and time 0x5678 give 0x56781234. The time is widened before the shift so that its top
    // bit does not land in a signed int's sign bit.
    const std::uint32_t held
        = readLE<std::uint16_t>(&m_char[kDateOffset]) | std::uint32_t { readLE<std::uint16_t>(&m_char[kTimeOffset]) } << 16;
    return checkField(*this, held, std::uint32_t { date } | std::uint32_t { time } << 16, kDateTimeTexts);
}

bool ProgramFW_BootV4::setMacAddress(const std::uint64_t* mac)
{
    if (!characterisationValid())
        return false;
    // The structure id comes from the characterisation copy itself. A device without the field
    // counts as done, with the completion notified, so a sequence of setters can go on. The
    // pointer is dereferenced only past this point and must then not be null.
    if (readLE<std::uint32_t>(&m_char[0]) == kBootInfoV4) {
        trace(kNoMac);
        notifyWriteComplete();
        return true;
    }
    return setField(*this, readLE<std::uint64_t>(&m_char[kMacOffset]), *mac, kMacTexts, [&] {
        m_macImage.clear();
        writeField(m_macImage, kMacOffset, *mac, 8);
        return requestWrite(&m_macImage);
    });
}

bool ProgramFW_BootV4::checkMacAddress(const std::uint64_t* mac)
{
    if (!characterisationValid())
        return false;
    // The check passes whatever address was asked for, in step with setMacAddress, which reports
    // success for such a device without writing.
    if (readLE<std::uint32_t>(&m_char[0]) == kBootInfoV4) {
        trace(kNoMac);
        return true;
    }
    return checkField(*this, readLE<std::uint64_t>(&m_char[kMacOffset]), *mac, kMacTexts);
}

// Unlike the characterisation setters, this needs no earlier read and makes no blank test. It
// reuses the image of readOptionBytes, but the bytes compared by checkOptionBytes are a separate
// copy and stay as last read.
bool ProgramFW_BootV4::setOptionBytes(const std::uint8_t bytes[2])
{
    m_optionBytesImage.clear();
    m_optionBytesImage.addBlock(kOptionBytesAddress, 2, bytes);
    return requestWrite(&m_optionBytesImage);
}

bool ProgramFW_BootV4::checkOptionBytes(const std::uint8_t bytes[2])
{
    if (!m_optionBytesValid) {
        notifyOperationalError(QVN_ERR_PRG_CHARACTERISATION, "Bootloader response not yet received");
        return false;
    }
    // Four bytes were read, but only the two that setOptionBytes writes are compared.
    if (m_optionBytes[0] == bytes[0] && m_optionBytes[1] == bytes[1]) {
        trace("Option Bytes programmed correctly");
        return true;
    }
    notifyOperationalError(QVN_ERR_PRG_CHARACTERISATION, "Option Bytes do not match that held in Device");
    return false;
}

} // namespace QuorKitLib
