/*
 * Plays the bootloader end of a device behind a gateway simulator, so that an updater can be run
 * against flash, EEPROM and a configuration database held in memory. A request enters at handle(),
 * which deciphers it, counts it, applies any scripted silence or restart and changes the memory;
 * reply() then applies scripted drops, garbling and repeats, enciphers, frames and paces the
 * answer. The memory and the fault counters are shared under m_mutex, the parking of requests has
 * its own m_holdMutex, and reply() takes m_mutex itself, so handle() unlocks before calling it.
 * Apart from the 0xA4 family, requests are refused until a connect has been accepted or
 * waitInBootloader() has been called.
 */
#include "runtime/support/BootloaderSimulator.h"

#include "model/firmware/ciphers/LinkCipher.h"
#include "common/checksums/CRC32STM32.h"
#include "common/support/ByteZoz.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using Bytes = BootloaderSimulator::Bytes;

// The high byte of an id is the first byte of the message and the low byte is its third.
// kEraseStatus is never handled as a request: it is sent from here while a section erase is
// reported.
enum : std::uint16_t {
    kConnect = 0xA600,
    kFinalise = 0xA603,
    kReSync = 0xA610,
    kErase = 0xA801,
    kWrite = 0xA802,
    kEraseSection = 0xA803,
    kRead = 0xA804,
    kCrc = 0xA805,
    kWriteEeprom = 0xA806,
    kReadEeprom = 0xA807,
    kEraseStatus = 0xA7F0,
    kProgramDbFirst = 0xA400,
    kProgramDbFinalise = 0xA403,
    kProgramDbLast = 0xA404,
};
constexpr std::int32_t kRefused = -1; // the bootloader's own refusal: bad address or length

// Low byte first: 45000 is 0xAFC8, so with two bytes it goes out as C8 AF.
void putLE(Bytes& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Bytes beyond the end of the input count as zero, so a short request is never read out of bounds:
// asking for 4 bytes of { 0x34, 0x12 } gives 0x1234.
std::uint32_t getLE(const Bytes& in, std::size_t at, int bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes && at + i < in.size(); ++i)
        value |= std::uint32_t { in[at + i] } << (8 * i);
    return value;
}

// Uses the steady clock, so a change of the wall clock can't lengthen or shorten the silence after
// a restart.
std::int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Memory starts at 0xFF, the erased state that a flash write requires. The structure id lies
// little-endian in the first four characterisation bytes. The handlers are installed last because
// a request may come as soon as they are set, and it needs the memory in place.
BootloaderSimulator::BootloaderSimulator(GatewaySimulator& gateway, Config config)
    : m_gateway(gateway)
    , m_config(config)
    , m_flash(config.flashSize, 0xFF)
    , m_eeprom(kEepromSize, 0xFF)
{
    m_programDb.assign(config.programDbSize, 0xFF);
    m_identity.modelId = config.modelId;
    m_identity.serialId = config.serialId;
    m_characterisation.fill(0xFF);
    for (int i = 0; i < 4; ++i)
        m_characterisation[i] = static_cast<std::uint8_t>(config.structureId >> (8 * i));
    m_optionBytes = { 0xAA, 0x55, 0xFF, 0xFF };
    m_gateway.setRequestHandler([this](const Bytes& request) { return handle(request); });
    m_gateway.setTickHandler([this] { onTick(); });
}

BootloaderSimulator::~BootloaderSimulator()
{
    // Releases a request parked in waitWhileHeld() first; its thread would otherwise stay blocked
    // on members that are about to go away.
    holdRequests(false);
    m_gateway.setTickHandler({});
    m_gateway.setRequestHandler({});
}

// Hands the device back to its main application once no request has come for kGiveUpAfter. This
// needs a finalise action to be set and an application that is whole, meaning no erase has
// happened since it was last so. The mutex is released before each call into the gateway.
void BootloaderSimulator::onTick()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_finaliseAction || !m_applicationWhole || std::chrono::steady_clock::now() - m_lastRequest < kGiveUpAfter)
            return;
    }
    if (m_gateway.mainApplicationRuns())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_connected = false;
    }
    m_gateway.resumeMainApplication();
}

void BootloaderSimulator::holdRequests(bool hold)
{
    {
        std::lock_guard lock(m_holdMutex);
        m_held = hold;
    }
    m_released.notify_all();
}

// Parks the count-th matching request; id 0 matches any request. With a count of 2 the first match
// passes and the second is held until holdRequests(false).
void BootloaderSimulator::holdRequestsFrom(std::uint16_t requestId, int count)
{
    std::lock_guard lock(m_holdMutex);
    m_holdFromId = requestId;
    m_holdCountdown = count;
}

bool BootloaderSimulator::isHolding() const
{
    std::lock_guard lock(m_holdMutex);
    return m_waiting;
}

void BootloaderSimulator::waitWhileHeld()
{
    std::unique_lock lock(m_holdMutex);
    // The flag is set under the same lock that the wait releases, so isHolding() sees true only
    // while a request is really parked. Without a hold the wait returns at once and the flag stays
    // false.
    m_waiting = m_held;
    m_released.wait(lock, [this] { return !m_held; });
    m_waiting = false;
}

void BootloaderSimulator::holdIfDue(std::uint16_t requestId)
{
    {
        std::lock_guard lock(m_holdMutex);
        // The order of the tests matters: the countdown drops only for a matching id, and only
        // while armed. From 3 it goes to 2 and 1 and returns, then reaches 0 and holds; at 0 it is
        // disarmed.
        if (m_holdCountdown <= 0 || (m_holdFromId != 0 && m_holdFromId != requestId) || --m_holdCountdown > 0)
            return;
        m_held = true;
    }
    waitWhileHeld();
}

// Locks here because readByte() doesn't lock; addresses are absolute, not offsets into the flash.
Bytes BootloaderSimulator::flash(std::uint32_t address, std::uint32_t length) const
{
    std::lock_guard lock(m_mutex);
    Bytes out;
    for (std::uint32_t i = 0; i < length; ++i)
        out.push_back(readByte(address + i));
    return out;
}

// Maps an absolute address to flash, to the characterisation area at address 0, or to the option
// bytes; anything unmapped reads as 0xFF. The caller must hold m_mutex. Each base is compared
// before it is subtracted, since the unsigned difference would wrap below it.
std::uint8_t BootloaderSimulator::readByte(std::uint32_t address) const
{
    if (address >= kFlashBase && address - kFlashBase < m_flash.size())
        return m_flash[address - kFlashBase];
    if (address < m_characterisation.size())
        return m_characterisation[address];
    if (address >= kOptionBytes && address - kOptionBytes < m_optionBytes.size())
        return m_optionBytes[address - kOptionBytes];
    return 0xFF;
}

// Feeds the range, end exclusive, to the CRC as little-endian 32-bit words and fills a partial
// last word with 0xFF. For 6 bytes the second word is made of bytes 4 and 5 followed by FF FF. It
// takes m_mutex itself, so a caller must not hold it.
std::uint32_t BootloaderSimulator::flashCrc(std::uint32_t start, std::uint32_t end) const
{
    std::lock_guard lock(m_mutex);
    DeviceLib::CRC32STM32 crc;
    for (std::uint32_t address = start; address < end; address += 4) {
        std::uint32_t word = 0;
        for (std::uint32_t i = 0; i < 4; ++i) {
            const std::uint8_t byte = address + i < end ? readByte(address + i) : 0xFF;
            word |= std::uint32_t { byte } << (8 * i);
        }
        crc.update(word);
    }
    return crc.value();
}

Bytes BootloaderSimulator::eeprom() const
{
    std::lock_guard lock(m_mutex);
    return m_eeprom;
}

// The bytes must fit into the EEPROM from this address on, as the copy has no limit of its own.
void BootloaderSimulator::setEeprom(std::uint32_t address, const Bytes& bytes)
{
    std::lock_guard lock(m_mutex);
    std::copy(bytes.begin(), bytes.end(), m_eeprom.begin() + address);
}

Bytes BootloaderSimulator::characterisation() const
{
    std::lock_guard lock(m_mutex);
    return Bytes(m_characterisation.begin(), m_characterisation.end());
}

void BootloaderSimulator::setCharacterisation(std::uint32_t offset, const Bytes& bytes)
{
    std::lock_guard lock(m_mutex);
    std::copy(bytes.begin(), bytes.end(), m_characterisation.begin() + offset);
}

Bytes BootloaderSimulator::optionBytes() const
{
    std::lock_guard lock(m_mutex);
    return Bytes(m_optionBytes.begin(), m_optionBytes.end());
}

// Takes an absolute flash address and skips the rules of a write request: the bytes may replace
// unerased ones and may lie below the main application. The range must lie inside the flash.
void BootloaderSimulator::preload(std::uint32_t address, const Bytes& bytes)
{
    std::lock_guard lock(m_mutex);
    std::copy(bytes.begin(), bytes.end(), m_flash.begin() + (address - kFlashBase));
}

// Input longer than the database is cut off; after shorter input the remaining bytes keep their
// values, whereas setProgramDb() refills them with 0xFF.
void BootloaderSimulator::preloadProgramDb(const Bytes& bytes)
{
    std::lock_guard lock(m_mutex);
    std::copy_n(bytes.begin(), std::min(bytes.size(), m_programDb.size()), m_programDb.begin());
}

// Adds to the replies still to be lost, and id 0 stands for any request. The request itself still
// takes effect; only its answer is missing.
void BootloaderSimulator::dropReplies(std::uint16_t requestId, int count)
{
    std::lock_guard lock(m_mutex);
    m_drops[requestId] += count;
}

// Arms a drop that starts once the trigger request has reached reply(). A second call for the same
// trigger replaces the first rather than adding to it.
void BootloaderSimulator::dropRepliesAfter(std::uint16_t trigger, std::uint16_t requestId, int count)
{
    std::lock_guard lock(m_mutex);
    m_armedDrops[trigger] = { requestId, count };
}

void BootloaderSimulator::garbleReplies(std::uint16_t requestId, int count)
{
    std::lock_guard lock(m_mutex);
    m_garbles[requestId] += count;
}

// The counts are kept per id, but the delay is shared: the latest call sets it for all pending
// repeats.
void BootloaderSimulator::duplicateReplies(std::uint16_t requestId, int count, std::chrono::milliseconds after)
{
    std::lock_guard lock(m_mutex);
    m_duplicates[requestId] += count;
    m_duplicateAfter = after;
}

// The count-th matching request, or the count-th of any kind for id 0, goes unanswered and ends
// the connection; later requests are ignored until silentMs have passed.
void BootloaderSimulator::restartAfter(std::uint16_t requestId, int count, int silentMs)
{
    std::lock_guard lock(m_mutex);
    m_restartId = requestId;
    m_restartCountdown = count;
    m_restartSilentMs = silentMs;
}

void BootloaderSimulator::setSerialId(std::uint32_t serial)
{
    std::lock_guard lock(m_mutex);
    m_config.serialId = serial;
    m_identity.serialId = serial;
}

// Marks the link as connected without a connect request. No cipher is set up here; that happens
// only with a full connect.
void BootloaderSimulator::waitInBootloader()
{
    {
        std::lock_guard lock(m_mutex);
        m_connected = true;
    }
    m_gateway.leaveMainApplication();
}

// Chooses the model and serial that a reply's header carries. It takes m_mutex, so it must be
// called without it.
GatewaySimulator::Identity BootloaderSimulator::headerIdentity(std::uint16_t requestId, bool headerOnly) const
{
    std::lock_guard lock(m_mutex);
    GatewaySimulator::Identity identity = m_identity;
    // The configuration sector is the application's: its replies carry the application's header.
    if (requestId >= kProgramDbFirst && requestId <= kProgramDbLast) {
        identity.modelId = m_gateway.identity().modelId;
        identity.serialId = m_gateway.identity().serialId;
    }
    // Only empty replies to these three requests can hide the serial or name another model. An
    // empty refusal of an erase, for example, keeps the normal identity.
    const bool headerOnlyKind = requestId == kConnect || requestId == kFinalise || requestId == kReSync;
    if (headerOnly && headerOnlyKind && !m_config.headerOnlyRepliesNameSerial)
        identity.serialId = 0;
    if (headerOnly && headerOnlyKind && m_config.headerOnlyReplyModelId != 0)
        identity.modelId = m_config.headerOnlyReplyModelId;
    return identity;
}

void BootloaderSimulator::setFinaliseAction(std::function<void()> action)
{
    std::lock_guard lock(m_mutex);
    m_finaliseAction = std::move(action);
}

void BootloaderSimulator::shiftReadReplies(int count)
{
    std::lock_guard lock(m_mutex);
    m_shiftReads += count;
}

void BootloaderSimulator::corruptCrcReplies(int count)
{
    std::lock_guard lock(m_mutex);
    m_corruptCrcs += count;
}

void BootloaderSimulator::misreportErases(int count)
{
    std::lock_guard lock(m_mutex);
    m_misreportErases += count;
}

// Counts requests on arrival, so those that were dropped, refused or met with silence are
// included.
int BootloaderSimulator::requestCount(std::uint16_t requestId) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_requestCounts.find(requestId);
    return found == m_requestCounts.end() ? 0 : found->second;
}

// Leaves out ids that were never requested. Each count is read under its own lock, so the map
// isn't one snapshot if requests are still arriving.
std::map<std::uint16_t, int> BootloaderSimulator::programDbRequestCounts() const
{
    std::map<std::uint16_t, int> counts;
    for (std::uint16_t request = 0xA400; request <= 0xA404; ++request)
        if (const int count = requestCount(request); count != 0)
            counts[request] = count;
    return counts;
}

// Compares by subtraction because a sum could wrap in 32 bits: 0xFFFFFFF0 plus 0x20 would give
// 0x10. Testing the length first keeps the right-hand subtraction from wrapping too.
bool BootloaderSimulator::flashRange(std::uint32_t address, std::uint32_t length) const
{
    return address >= kFlashBase && length <= m_flash.size() && address - kFlashBase <= m_flash.size() - length;
}

// The field order is the wire layout. The payload is 44 bytes long; structure id 4 inserts 8 more,
// which moves the flash size from offset 28 to 36. The bootloader size is sent in units of 256
// bytes.
Bytes BootloaderSimulator::connectPayload() const
{
    Bytes p;
    putLE(p, m_config.structureId, 4);
    putLE(p, m_config.serialId, 4);
    putLE(p, m_config.hardwareId, 4);
    putLE(p, 0x12345678, 4); // bootloader CRC
    putLE(p, m_config.bootloaderVersion, 2);
    putLE(p, 45000, 2); // date
    putLE(p, 32768, 2); // time
    putLE(p, m_config.bootloaderSize / 256, 2);
    p.push_back(m_config.codecIdGP);
    p.push_back(m_config.codecIdPG);
    p.push_back(m_config.architectureId);
    p.push_back(m_config.blockCapacity);
    if (m_config.structureId == 4)
        putLE(p, 0x0000123456789ABCull, 8); // MAC address
    putLE(p, m_config.flashSize, 4);
    for (int i = 0; i < 12; ++i)
        p.push_back(static_cast<std::uint8_t>(i));
    return p;
}

// Must be called without m_mutex: it locks it more than once and may sleep for the delay, the
// pacing and a repeat.
void BootloaderSimulator::reply(std::uint16_t requestId, std::uint16_t replyId, const Bytes& payload, std::int32_t error)
{
    bool drop = false;
    bool garble = false;
    bool twice = false;
    std::chrono::milliseconds twiceAfter {};
    {
        std::lock_guard lock(m_mutex);
        // A repeat is used up here even if the same reply turns out to be dropped below.
        if (auto found = m_duplicates.find(requestId); found != m_duplicates.end() && found->second > 0) {
            --found->second;
            twice = true;
            twiceAfter = m_duplicateAfter;
        }
        // The request's own counters are tried before those of id 0, and a reply already marked as
        // dropped uses up nothing more.
        for (const std::uint16_t key : { requestId, std::uint16_t { 0 } }) {
            if (auto found = m_drops.find(key); !drop && found != m_drops.end() && found->second > 0) {
                --found->second;
                drop = true;
            }
            if (auto found = m_garbles.find(key); !drop && !garble && found != m_garbles.end() && found->second > 0) {
                --found->second;
                garble = true;
            }
        }
    }
    {
        std::lock_guard lock(m_mutex);
        // Comes after the drop decision, so the trigger's own reply isn't hit even if both ids are
        // the same, and before the return below, so a dropped trigger still arms the drops.
        if (auto armed = m_armedDrops.find(requestId); armed != m_armedDrops.end()) {
            m_drops[armed->second.first] += armed->second.second;
            m_armedDrops.erase(armed);
        }
    }
    if (drop)
        return;
    if (const int delay = m_delayMs.load(); delay > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
    const GatewaySimulator::Reply answer { replyId, payload, error };
    Bytes framed = GatewaySimulator::frame(
        enciphered(GatewaySimulator::response(headerIdentity(requestId, payload.empty()), answer)));
    pace(framed.size());
    // The damage is done after framing, so the receiver gets a full-length frame with one wrong
    // byte: in a frame of 20 bytes, byte 10 changes.
    if (garble && framed.size() > 4)
        framed[framed.size() / 2] ^= 0x5A;
    m_gateway.sendRaw(framed);
    // Sends the very same bytes again, including any damage, without passing them through the
    // cipher a second time.
    if (twice) {
        std::this_thread::sleep_for(twiceAfter);
        m_gateway.sendRaw(framed);
    }
}

// Scripted drops, garbling and repeats don't apply here. After a reply has been paced
// m_requestBytes is zero, so only this message's own bytes are added to the line time.
void BootloaderSimulator::sendUnsolicited(std::uint16_t messageId, const Bytes& payload)
{
    const Bytes framed = GatewaySimulator::frame(
        enciphered(GatewaySimulator::response(headerIdentity(messageId, false), { messageId, payload })));
    pace(framed.size());
    m_gateway.sendRaw(framed);
}

// Works in place in a local buffer. Without a cipher the message passes unchanged. A cipher error
// gives an empty result, which handle() takes as too short and leaves unanswered.
BootloaderSimulator::Bytes BootloaderSimulator::throughCipher(QuorKitLib::IEncrypt* cipher, const Bytes& message, bool encrypt)
{
    if (cipher == nullptr || message.empty())
        return message;
    std::uint8_t memory[512];
    ByteZoz buffer;
    byteZozInitExternal(&buffer, memory, sizeof memory);
    byteZozWrite(&buffer, message.data(), message.size());
    const int result = encrypt ? cipher->encrypt(buffer) : cipher->decrypt(buffer);
    return result == 0 ? Bytes(memory, memory + buffer.length) : Bytes {};
}

BootloaderSimulator::Bytes BootloaderSimulator::deciphered(const Bytes& request)
{
    return throughCipher(m_commandCipher.get(), request, false);
}

BootloaderSimulator::Bytes BootloaderSimulator::enciphered(const Bytes& message)
{
    return throughCipher(m_replyCipher.get(), message, true);
}

// Makes the exchange last as long as a serial line would need, at 10 bits per byte: 20 request
// bytes and 28 reply bytes at 115200 baud take 48 * 10 * 1000000 / 115200 = 4166 microseconds.
// Baud 0 turns the waiting off, but the bytes are still counted.
void BootloaderSimulator::pace(std::size_t replyBytes)
{
    const std::size_t bytes = m_requestBytes + replyBytes;
    m_requestBytes = 0;
    m_linkBytes += bytes;
    const unsigned baud = m_baud.load();
    if (baud == 0)
        return;
    // The line carries one byte after the other: the reply is out once every byte since the
    // request began to arrive has crossed it. The last stretch is waited for by polling the
    // clock, since a sleep overshoots by more than a byte takes.
    using Clock = std::chrono::steady_clock;
    // If the line is still busy with an earlier message, this one starts when that ends. This is
    // what queues status messages one behind the other after a reply.
    const Clock::time_point deadline = std::max(m_requestArrival, m_lineFreeAt)
        + std::chrono::microseconds(bytes * 10 * 1'000'000 / baud);
    m_lineFreeAt = deadline;
    std::this_thread::sleep_until(deadline - std::chrono::microseconds(300));
    while (Clock::now() < deadline) { }
}

// Returning false means that the message isn't for the bootloader; true means that it was
// consumed, even if nothing is sent back. The family byte is tested as received, before
// deciphering.
bool BootloaderSimulator::handle(const Bytes& received)
{
    if (received.size() < 3 || (received[0] != 0xA6 && received[0] != 0xA8 && received[0] != 0xA4))
        return false;
    waitWhileHeld();
    const Bytes request = deciphered(received);
    if (request.size() < 3)
        return true;
    // A request beginning A8 with 04 as its third byte is 0xA804, and its reply is 0xA704.
    const auto requestId = static_cast<std::uint16_t>(request[0] << 8 | request[2]);
    const auto replyId = static_cast<std::uint16_t>(requestId - 0x100);
    holdIfDue(requestId);
    const Bytes in(request.begin() + 3, request.end());
    // Framed again only to learn how many bytes the request took on the line, for pace().
    m_requestBytes = GatewaySimulator::frame(received).size();
    m_requestArrival = std::chrono::steady_clock::now();
    bool restartNow = false;
    {
        std::lock_guard lock(m_mutex);
        ++m_requestCounts[requestId];
        m_lastRequest = std::chrono::steady_clock::now();
        // A request during the silence is counted but doesn't advance the restart countdown below.
        if (nowMs() < m_silentUntilMs)
            return true;
        if (m_restartCountdown > 0 && (m_restartId == 0 || m_restartId == requestId) && --m_restartCountdown == 0) {
            restartNow = true;
            m_restartCountdown = -1;
            m_silentUntilMs = nowMs() + m_restartSilentMs;
            m_connected = false;
        }
    }
    if (restartNow) {
        ++m_restarts;
        return true;
    }

    Bytes out;
    std::int32_t error = 0;
    // A unique_lock, since several branches must release it early to call reply() or flashCrc(),
    // which lock m_mutex themselves.
    std::unique_lock lock(m_mutex);
    if (request[0] == 0xA4) {
        if (requestId == 0xA404 && in.size() >= 4) {
            const std::uint32_t address = getLE(in, 0, 4);
            ++m_programDbReads[address];
            if (address >= m_silentProgramDbFrom)
                return true;
        }
        // The device's program answers these without a bootloader connection.
        const bool accepted = handleProgramDb(requestId, in, out);
        // Copied under the lock so that the gateway can be given the database after it is
        // released.
        const Bytes finalised = accepted && requestId == kProgramDbFinalise ? m_programDb : Bytes {};
        lock.unlock();
        // The gateway takes the configuration it was sent as its own: its PGN lists follow it.
        if (!finalised.empty())
            m_gateway.pgnLists().takeDatabase(finalised);
        reply(requestId, replyId, out, accepted ? 0 : kRefused);
        return true;
    }
    if (requestId != kConnect && !m_connected) {
        lock.unlock();
        reply(requestId, replyId, out, kNotConnected);
        return true;
    }
    switch (requestId) {
    case kConnect: {
        m_connected = true;
        m_gateway.leaveMainApplication();
        // Only a first data byte of 1 asks for the boot information; any other connect is answered
        // with an empty payload. The ciphers are replaced before the reply goes out, so that reply
        // already passes through the new one.
        const bool full = !in.empty() && in[0] == 1;
        if (full) {
            out = connectPayload();
            // The link's ciphers start with the boot information that names them.
            m_commandCipher = QuorKitLib::LinkCipher::forDevice(m_config.codecIdPG);
            m_replyCipher = QuorKitLib::LinkCipher::forDevice(m_config.codecIdGP);
        }
        break;
    }
    // The reset comes before the reply, so the acknowledgement is the first message enciphered
    // from the fresh state.
    case kReSync:
        if (m_commandCipher)
            m_commandCipher->reset();
        if (m_replyCipher)
            m_replyCipher->reset();
        break;
    case kFinalise:
        if (m_refuseFinalise)
            error = kRefused;
        else
            m_finalised = m_applicationWhole = true;
        break;
    case kErase: {
        const std::uint32_t address = getLE(in, 0, 4);
        // Rounds down to the start of the block, which relies on kEraseBlock being a power of two.
        // With a block of 0x800, for example, 0x08001234 would become 0x08001000.
        const std::uint32_t start = address & ~(kEraseBlock - 1);
        if (!flashRange(start, kEraseBlock) || start < mainAppAddress()) {
            error = kRefused;
            break;
        }
        std::fill_n(m_flash.begin() + (start - kFlashBase), kEraseBlock, 0xFF);
        m_applicationWhole = false;
        // The right block has been erased by now; a scripted misreport only names the following
        // one. The first test keeps the counter from falling below zero.
        putLE(out, m_misreportErases > 0 && m_misreportErases-- > 0 ? start + kEraseBlock : start, 4);
        putLE(out, kEraseBlock, 4);
        break;
    }
    case kEraseSection: {
        const std::uint32_t first = getLE(in, 0, 4) & ~(kEraseBlock - 1);
        // Rounds up to the last byte of its block, so the range is inclusive and its length needs
        // the + 1.
        const std::uint32_t last = getLE(in, 4, 4) | (kEraseBlock - 1);
        if (last < first || !flashRange(first, last - first + 1) || first < mainAppAddress()) {
            error = kRefused;
            break;
        }
        std::fill(m_flash.begin() + (first - kFlashBase), m_flash.begin() + (last - kFlashBase) + 1, 0xFF);
        m_applicationWhole = false;
        putLE(out, m_misreportErases > 0 && m_misreportErases-- > 0 ? first + kEraseBlock : first, 4);
        putLE(out, last, 4);
        putLE(out, kEraseBlock, 4);
        // Replies here instead of leaving the switch, because the acknowledgement must go out
        // before the status messages, and both need the mutex released.
        lock.unlock();
        reply(requestId, replyId, out);
        // The erase of a section is reported sector by sector; equal counters end it.
        const std::uint32_t sectors = (last - first + 1) / kEraseBlock;
        // Three sectors are reported as 1 of 3, 2 of 3 and 3 of 3.
        for (std::uint32_t step = 1; step <= sectors; ++step) {
            Bytes status;
            putLE(status, step, 2);
            putLE(status, sectors, 2);
            putLE(status, first, 4);
            putLE(status, last, 4);
            putLE(status, kEraseBlock, 4);
            sendUnsolicited(kEraseStatus, status);
        }
        return true;
    }
    case kWrite:
    case kWriteEeprom: {
        const std::uint32_t address = getLE(in, 0, 4);
        const std::uint32_t length = in.size() > 4 ? in[4] : 0;
        // Four address bytes and one length byte precede the data, so the stated length must match
        // exactly. A request without a length byte fails here as well.
        if (in.size() != 5u + length) {
            error = kRefused;
            break;
        }
        const Bytes data(in.begin() + 5, in.end());
        if (requestId == kWriteEeprom) {
            if (address > kEepromSize || length > kEepromSize - address) {
                error = kRefused;
                break;
            }
            std::copy(data.begin(), data.end(), m_eeprom.begin() + address);
        } else if (address < m_characterisation.size() && length <= m_characterisation.size() - address) {
            std::copy(data.begin(), data.end(), m_characterisation.begin() + address);
        } else if (address == kOptionBytes && length <= 2) {
            std::copy(data.begin(), data.end(), m_optionBytes.begin());
        } else {
            // Flash takes a byte only where it is erased (or already holds that byte).
            bool writable = flashRange(address, length) && address >= mainAppAddress();
            // The whole range is checked before anything is copied, so a refused write leaves the
            // flash unchanged. The range test comes first because it makes the indexing valid.
            for (std::uint32_t i = 0; writable && i < length; ++i) {
                const std::uint8_t held = m_flash[address - kFlashBase + i];
                writable = held == 0xFF || held == data[i];
            }
            if (!writable) {
                error = kRefused;
                break;
            }
            std::copy(data.begin(), data.end(), m_flash.begin() + (address - kFlashBase));
        }
        putLE(out, address, 4);
        out.push_back(static_cast<std::uint8_t>(length));
        break;
    }
    case kRead:
    case kReadEeprom: {
        const std::uint32_t address = getLE(in, 0, 4);
        const std::uint32_t length = in.size() > 4 ? in[4] : 0;
        if (length > 128 || (requestId == kReadEeprom && (address > kEepromSize || length > kEepromSize - address))) {
            error = kRefused;
            break;
        }
        // A shifted reply agrees with itself: a read at 0x100 is answered with address 0x110 and
        // the bytes from there, so only comparing the address with the request reveals it.
        const std::uint32_t from = m_shiftReads > 0 && m_shiftReads-- > 0 ? address + 16 : address;
        putLE(out, from, 4);
        out.push_back(static_cast<std::uint8_t>(length));
        // The shift can carry an EEPROM read past the end, so its index wraps around.
        for (std::uint32_t i = 0; i < length; ++i)
            out.push_back(requestId == kReadEeprom ? m_eeprom[(from + i) % kEepromSize] : readByte(from + i));
        break;
    }
    case kCrc: {
        const std::uint32_t address = getLE(in, 0, 4);
        const std::uint32_t length = getLE(in, 4, 4);
        // The counter is used up under the lock, which must then be released because flashCrc()
        // takes it. A corrupted answer differs from the true CRC in the lowest bit.
        const bool corrupt = m_corruptCrcs > 0 && m_corruptCrcs-- > 0;
        lock.unlock();
        const std::uint32_t crc = flashCrc(address, address + length) ^ (corrupt ? 1u : 0u);
        putLE(out, address, 4);
        putLE(out, length, 4);
        putLE(out, crc, 4);
        reply(requestId, replyId, out);
        return true;
    }
    default:
        error = kRefused;
        break;
    }
    // Copied under the lock and run only after the reply is sent, without the mutex, so the action
    // may call methods of this class that lock it.
    const std::function<void()> afterReply
        = requestId == kFinalise && error == 0 ? m_finaliseAction : std::function<void()> {};
    lock.unlock();
    reply(requestId, replyId, error == 0 ? out : Bytes {}, error);
    if (afterReply)
        afterReply();
    return true;
}

// A second way to the database that skips the link: no cipher, pacing, scripted drops or silence
// apply, and the caller gets the payload and the verdict directly. Holds and request counts work
// as in handle().
bool BootloaderSimulator::answerProgramDb(std::uint16_t requestId, const Bytes& in, Bytes& out)
{
    waitWhileHeld();
    holdIfDue(requestId);
    std::lock_guard lock(m_mutex);
    ++m_requestCounts[requestId];
    return handleProgramDb(requestId, in, out);
}

// The caller must hold m_mutex. False means refused, and then nothing has been added to the
// output.
bool BootloaderSimulator::handleProgramDb(std::uint16_t requestId, const Bytes& in, Bytes& out)
{
    const std::uint32_t size = static_cast<std::uint32_t>(m_programDb.size());
    switch (requestId) {
    case 0xA400:
        if (getLE(in, 0, 4) != m_config.programDbSectorId)
            return false;
        putLE(out, m_config.programDbSectorId, 4);
        putLE(out, size, 4);
        out.push_back(m_config.programDbBlockSize);
        return true;
    case 0xA401: std::fill(m_programDb.begin(), m_programDb.end(), 0xFF); return true;
    case 0xA402: {
        const std::uint32_t address = getLE(in, 0, 4);
        const std::uint32_t length = in.size() > 4 ? in[4] : 0;
        // Testing the address first keeps size - address from wrapping. Unlike in flash, bytes may
        // be overwritten without an erase.
        if (in.size() != 5u + length || address > size || length > size - address)
            return false;
        std::copy(in.begin() + 5, in.end(), m_programDb.begin() + address);
        return true;
    }
    case 0xA403:
        // The CRC sent is kept for programDbFinaliseCrc() and echoed in the reply; it isn't
        // compared with the content.
        m_programDbCrc = getLE(in, 0, 4);
        putLE(out, m_config.programDbSectorId, 4);
        putLE(out, m_programDbCrc, 4);
        return true;
    case 0xA404: {
        const std::uint32_t address = getLE(in, 0, 4);
        std::uint32_t length = in.size() > 4 ? in[4] : 0;
        if (m_refuseProgramDbReads || length > 128 || address > size || length > size - address)
            return false;
        // The length byte shrinks together with the data: a read of 64 bytes gets a well-formed
        // reply that announces and carries 63.
        if (m_shortProgramDbReads > 0 && length > 0) {
            --m_shortProgramDbReads;
            --length;
        }
        putLE(out, m_config.programDbSectorId, 4);
        putLE(out, address, 4);
        out.push_back(static_cast<std::uint8_t>(length));
        out.insert(out.end(), m_programDb.begin() + address, m_programDb.begin() + address + length);
        return true;
    }
    default: return false;
    }
}

BootloaderSimulator::Bytes BootloaderSimulator::programDb() const
{
    std::lock_guard lock(m_mutex);
    return m_programDb;
}

// Always ends at the configured size: longer input is cut and shorter input is filled up with
// 0xFF.
void BootloaderSimulator::setProgramDb(const Bytes& bytes)
{
    std::lock_guard lock(m_mutex);
    m_programDb = bytes;
    m_programDb.resize(m_config.programDbSize, 0xFF);
}

std::uint32_t BootloaderSimulator::programDbFinaliseCrc() const
{
    std::lock_guard lock(m_mutex);
    return m_programDbCrc;
}

// Sets the number of short replies to come, replacing what is left rather than adding to it.
void BootloaderSimulator::shortenProgramDbReads(int count)
{
    std::lock_guard lock(m_mutex);
    m_shortProgramDbReads = count;
}

// Reads at or above this address get no reply at all when they come over the link, though
// programDbReadsAt() still counts them.
void BootloaderSimulator::silenceProgramDbReadsFrom(std::uint32_t address)
{
    std::lock_guard lock(m_mutex);
    m_silentProgramDbFrom = address;
}

void BootloaderSimulator::refuseProgramDbReads(bool refuse)
{
    std::lock_guard lock(m_mutex);
    m_refuseProgramDbReads = refuse;
}

// Counts reads that came through handle(), by exact start address; those made through
// answerProgramDb() aren't included.
int BootloaderSimulator::programDbReadsAt(std::uint32_t address) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_programDbReads.find(address);
    return found != m_programDbReads.end() ? found->second : 0;
}
