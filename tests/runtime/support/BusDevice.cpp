/*
 * Plays one NMEA 2000 device by turning each message sent to it into the list of messages it gives
 * back. answer() filters by silence and destination, then either builds the requested information
 * from the stored identity or hands a command to command(), which edits that identity so that
 * later answers show the change. One mutex guards the identity, the silence, the chosen command
 * behaviour and the recorded commands. It is not recursive, so the private builders take no lock
 * and count on their caller holding it, while addressClaim() locks for itself and must be called
 * without it.
 */
#include "runtime/support/BusDevice.h"

namespace {

constexpr std::uint32_t kIsoRequest = 59904;
constexpr std::uint32_t kAddressClaim = 60928;
constexpr std::uint32_t kGroupFunction = 126208;
constexpr std::uint32_t kProductInformation = 126996;
constexpr std::uint32_t kConfigurationInformation = 126998;
constexpr std::uint8_t kGlobal = 0xFF;
constexpr std::uint8_t kCommandFunction = 1;
constexpr std::uint8_t kAcknowledgeFunction = 2;
constexpr std::uint8_t kPgnNotSupported = 1;
constexpr std::uint8_t kValueOutOfRange = 3;
// The address of another device on the bus that talks to this one.
constexpr std::uint8_t kOtherController = 1;
constexpr std::uint8_t kAsciiEncoding = 1;

// Appends the lowest bytes of value, least significant first: 2100 (0x0834) in two bytes goes out
// as 34 08.
void putLE(GatewaySimulator::Bytes& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Fills exactly 32 bytes: longer text is cut and shorter text padded with 0xFF, so the fields
// after it keep their offsets.
void putFixedText(GatewaySimulator::Bytes& out, const std::string& text)
{
    for (std::size_t i = 0; i < 32; ++i)
        out.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0xFF);
}

// The length byte counts itself and the encoding byte, so "Mast head" gives 11, 1 and nine
// characters, and an empty text gives 2, 1. One byte holds the count, which limits the text to 253
// characters.
void putVariableText(GatewaySimulator::Bytes& out, const std::string& text)
{
    out.push_back(static_cast<std::uint8_t>(text.size() + 2));
    out.push_back(kAsciiEncoding);
    out.insert(out.end(), text.begin(), text.end());
}

// Reads three bytes, low byte first, so 00 EE 00 is 60928. The callers check the size beforehand,
// since nothing here does.
std::uint32_t pgnAt(const GatewaySimulator::Bytes& data, std::size_t at)
{
    return static_cast<std::uint32_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16);
}

} // namespace

BusDevice::BusDevice()
    : BusDevice(Identity())
{
}

BusDevice::BusDevice(Identity identity)
    : m_identity(std::move(identity))
{
}

BusDevice::N2kMessage BusDevice::message(std::uint32_t pgn, std::uint8_t destination, Bytes data) const
{
    return { pgn, 6, m_identity.address, destination, std::move(data) };
}

BusDevice::N2kMessage BusDevice::addressClaim() const
{
    std::lock_guard lock(m_mutex);
    Bytes data;
    putLE(data, m_identity.name, 8);
    return message(kAddressClaim, kGlobal, data);
}

BusDevice::N2kMessage BusDevice::productInformation() const
{
    Bytes data;
    putLE(data, 2100, 2);
    putLE(data, m_identity.productCode, 2);
    putFixedText(data, m_identity.modelId);
    putFixedText(data, m_identity.softwareVersion);
    putFixedText(data, m_identity.modelVersion);
    putFixedText(data, m_identity.serialCode);
    data.push_back(1); // certification level
    data.push_back(2); // load equivalency
    return message(kProductInformation, kGlobal, data);
}

BusDevice::N2kMessage BusDevice::configurationInformation() const
{
    Bytes data;
    putVariableText(data, m_identity.installation1);
    putVariableText(data, m_identity.installation2);
    putVariableText(data, m_identity.manufacturerInfo);
    return message(kConfigurationInformation, kGlobal, data);
}

std::vector<BusDevice::N2kMessage> BusDevice::answer(const N2kMessage& sent)
{
    std::vector<N2kMessage> out;
    // A requested claim is only noted under the lock and built after the block, because
    // addressClaim() takes the same mutex and would deadlock inside it.
    bool claim = false;
    {
        std::lock_guard lock(m_mutex);
        const bool addressed = sent.destination == m_identity.address || sent.destination == kGlobal;
        if (m_silent || !addressed)
            return out;
        // A command counts only when sent to this very address; a broadcast one falls through to
        // the next test and gets no answer.
        if (sent.pgn == kGroupFunction && sent.destination == m_identity.address)
            return command(sent.data, sent.source);
        if (sent.pgn != kIsoRequest || sent.data.size() < 3)
            return out;
        switch (pgnAt(sent.data, 0)) {
        case kAddressClaim:
            claim = true;
            break;
        case kProductInformation:
            out.push_back(productInformation());
            break;
        case kConfigurationInformation:
            out.push_back(configurationInformation());
            break;
        default:
            break;
        }
    }
    if (claim)
        out.push_back(addressClaim());
    return out;
}

std::vector<BusDevice::N2kMessage> BusDevice::command(const Bytes& data, std::uint8_t from)
{
    std::vector<N2kMessage> out;
    // Bytes 1 to 3 name the commanded PGN and byte 5 counts the parameter pairs, which start at
    // byte 6. A shorter payload or another function is neither recorded nor answered.
    if (data.size() < 6 || data[0] != kCommandFunction)
        return out;
    // Recorded before the behaviour is looked at, so commands() also lists the commands that are
    // refused or not taken.
    m_commands.push_back(data);
    if (m_commandAnswer == Commands::NotTaken) {
        // Its acknowledgement of another device's command for its proprietary PGN.
        out.push_back(
            message(kGroupFunction, kOtherController, { kAcknowledgeFunction, 0x00, 0xEF, 0x01, 0x00, 4, 0, 0 }));
        return out;
    }
    const std::uint32_t pgn = pgnAt(data, 1);
    // The PGN's error code, then one 4-bit error code per parameter, two to a byte (an unused
    // half 0xF).
    const auto answerWith = [&](std::uint8_t pgnError, std::uint8_t valueError) {
        // With three parameters and error 3, the bytes after the count are 0x33 and 0xF3: the last
        // low half is the third parameter and the high half is unused.
        Bytes acknowledgement { kAcknowledgeFunction, data[1], data[2], data[3], pgnError, data[5] };
        for (std::uint8_t i = 0; i < data[5]; i += 2)
            acknowledgement.push_back(
                static_cast<std::uint8_t>(valueError | (i + 1 < data[5] ? valueError << 4 : 0xF0)));
        out.push_back(message(kGroupFunction, from, acknowledgement));
    };
    // A PGN other than these two is refused in this way even when commands are taken or values are
    // to be refused.
    if (m_commandAnswer == Commands::PgnRefused || (pgn != kAddressClaim && pgn != kConfigurationInformation))
        return answerWith(kPgnNotSupported, 0), out;
    if (m_commandAnswer == Commands::ValuesRefused)
        return answerWith(0, kValueOutOfRange), out;

    const std::uint64_t before = m_identity.name;
    std::size_t at = 6;
    // Each pair is a field number and its value. The loop ends at the announced count or at the
    // end of the data, whichever comes first.
    for (std::uint8_t pair = 0; pair < data[5] && at < data.size(); ++pair) {
        const std::uint8_t field = data[at++];
        if (pgn == kAddressClaim && at < data.size()) {
            // The value takes one byte even for a field that is not handled, so the next pair
            // stays aligned. Fields 3 and 4 are the low three and high five bits of the device
            // instance: values 2 and 1 make instance 10. Field 8 replaces bits 56 to 59 and leaves
            // the top four bits alone.
            const std::uint64_t value = data[at++];
            if (field == 3)
                m_identity.name = (m_identity.name & ~(0x7ull << 32)) | (value & 0x7) << 32;
            else if (field == 4)
                m_identity.name = (m_identity.name & ~(0x1Full << 35)) | (value & 0x1F) << 35;
            else if (field == 8)
                m_identity.name = (m_identity.name & ~(0xFull << 56)) | (value & 0xF) << 56;
        } else if (pgn == kConfigurationInformation && at + 1 < data.size()) {
            const std::size_t length = data[at];
            // The length includes its own byte and the encoding byte, so less than 2 is malformed.
            // Parsing stops there or where the text would run past the data; what earlier pairs
            // set stays.
            if (length < 2 || at + length > data.size())
                break;
            const std::string text(data.begin() + static_cast<std::ptrdiff_t>(at + 2),
                data.begin() + static_cast<std::ptrdiff_t>(at + length));
            (field == 1 ? m_identity.installation1 : m_identity.installation2) = text;
            at += length;
        }
    }
    answerWith(0, 0);
    // Setting the values already held brings no new claim. The claim follows the acknowledgement
    // and is built here because addressClaim() would lock the mutex that answer() still holds.
    if (m_identity.name != before) {
        Bytes claim;
        putLE(claim, m_identity.name, 8);
        out.push_back(message(kAddressClaim, kGlobal, claim));
    }
    return out;
}

void BusDevice::setCommands(Commands commands)
{
    std::lock_guard lock(m_mutex);
    m_commandAnswer = commands;
}

void BusDevice::setSilent(bool silent)
{
    std::lock_guard lock(m_mutex);
    m_silent = silent;
}

std::uint64_t BusDevice::name() const
{
    std::lock_guard lock(m_mutex);
    return m_identity.name;
}

std::uint8_t BusDevice::deviceInstance() const
{
    std::lock_guard lock(m_mutex);
    // Bits 32 to 39 of the NAME hold both instance parts, so the cast to one byte cuts off
    // everything above them.
    return static_cast<std::uint8_t>(m_identity.name >> 32);
}

std::string BusDevice::installation(int field) const
{
    std::lock_guard lock(m_mutex);
    return field == 1 ? m_identity.installation1 : m_identity.installation2;
}

std::vector<BusDevice::Bytes> BusDevice::commands() const
{
    std::lock_guard lock(m_mutex);
    return m_commands;
}
