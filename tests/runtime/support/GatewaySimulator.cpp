/*
 * Simulates a gateway on the far end of a serial line. A reader thread takes bytes from the line,
 * decodes them as BDTP frames or as sentences depending on the mode, and passes each request to
 * received(), which records it, may hand it to another unit and otherwise has it answered. Answers
 * come from a bus responder, a request handler, a table of set replies or the built-in defaults,
 * and leave through sendMessage(). Between reads the same thread sends startup announcements and
 * status reports. Tests steer it from their own threads, so the shared state sits behind m_mutex,
 * the handlers behind m_handlerMutex and writes behind m_writeMutex.
 */
#include "runtime/support/GatewaySimulator.h"

#include "runtime/protocol/codec/BemMessage.h"
#include "runtime/protocol/codec/BstN2kWrap.h"
#include "common/support/HexDigits.h"
#include "runtime/protocol/framing/bdtp/BDTPSerialiser.h"
#include "runtime/protocol/framing/n183/Pqvnb.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

namespace {

using Bytes = GatewaySimulator::Bytes;

constexpr std::uint8_t kRequestBstId = 0xA1;
constexpr std::uint8_t kProgramDbBstId = 0xA4;
constexpr std::uint8_t kResponseBstId = 0xA0;
constexpr std::uint16_t kStartupStatus = 0xA0F0;
constexpr std::uint16_t kSystemStatus = 0xA0F2;
constexpr std::uint8_t kN2kReceived = 0x93;

void putLE(Bytes& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Fills a field of fixed width: shorter text is padded with zeros, longer text is cut, and text
// that fills the width has no terminating zero.
void putText(Bytes& out, const std::string& text, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i)
        out.push_back(i < text.size() ? static_cast<std::uint8_t>(text[i]) : 0);
}

// Keeps the BEM id and swaps the BST id: request 0xA141 is answered as 0xA041.
constexpr std::uint16_t responseOf(std::uint16_t requestId)
{
    return static_cast<std::uint16_t>(kResponseBstId << 8 | (requestId & 0xFF));
}

// Request ids of the main application (BST id 0xA1).
enum : std::uint16_t {
    kHardwareInfo = 0xA110,
    kOperatingMode = 0xA111,
    kPortPCodes = 0xA113,
    kPortBaudRate = 0xA117,
    kEcho = 0xA118,
    kSupportedPgns = 0xA140,
    kProductInfo = 0xA141,
    kCanConfig = 0xA142,
    kInstallation1 = 0xA143,
    kInstallation2 = 0xA144,
    kManufacturerInfo = 0xA145,
    kRxPgnEnable = 0xA146,
    kTxPgnEnable = 0xA147,
    kRxPgnList = 0xA14E,
    kTxPgnList = 0xA14F,
};

// The P-code enable that makes a port's P-codes active for the session only.
constexpr std::uint8_t kSessionOnlyPCode = 2;

// A request the gateway refuses (a PGN it does not support) answers with its own error code.
constexpr std::int32_t kRefused = -1;

// The firmware version a software version text names ("1.000,2.010": 2010), in thousandths.
std::uint16_t firmwareVersionOf(const std::string& softwareVersion)
{
    const std::size_t comma = softwareVersion.find(',');
    if (comma == std::string::npos)
        return 0;
    // Parsing starts behind the comma. Adding 0.5 rounds to the nearest thousandth, so a product
    // that lands just under 2010 is not cut to 2009. Text that is no number parses as 0 and gives
    // 0.
    const double version = std::strtod(softwareVersion.c_str() + comma + 1, nullptr);
    return version > 0 && version < 65.536 ? static_cast<std::uint16_t>(version * 1000 + 0.5) : 0;
}

void textReply(std::uint16_t requestId, const std::string& text, std::vector<GatewaySimulator::Reply>& out)
{
    out.push_back({ responseOf(requestId), GatewaySimulator::textPayload(text) });
}

} // namespace

GatewaySimulator::GatewaySimulator(const std::string& farPath)
    : GatewaySimulator(farPath, Identity())
{
}

GatewaySimulator::GatewaySimulator(const std::string& farPath, Identity identity)
    : m_identity(std::move(identity))
{
    // O_NOCTTY keeps the line from becoming the process's controlling terminal. When opening
    // fails, m_fd stays negative, start() does nothing and sendRaw() writes nothing.
    m_fd = ::open(farPath.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_fd >= 0) {
        // Raw mode stops the terminal layer from echoing, translating line ends or holding bytes
        // back until a newline, any of which would spoil binary frames.
        termios settings {};
        if (::tcgetattr(m_fd, &settings) == 0) {
            ::cfmakeraw(&settings);
            ::tcsetattr(m_fd, TCSANOW, &settings);
        }
    }
    if (::pipe2(m_wake, O_CLOEXEC) != 0)
        m_wake[0] = m_wake[1] = -1;
    m_deserialiser.addObserver(this);
    m_sentenceDeserialiser.addObserver(&m_sentenceReader);
}

GatewaySimulator::~GatewaySimulator()
{
    // The thread must be over before the descriptors it polls are closed.
    stop();
    if (m_fd >= 0)
        ::close(m_fd);
    for (int fd : m_wake)
        if (fd >= 0)
            ::close(fd);
}

// Can be called again, by a test or by the reader thread of the unit that hands the lead over. It
// does nothing without an open line or while the reader still runs.
void GatewaySimulator::start()
{
    if (m_fd < 0)
        return;
    // A thread that ended when the lead went to another unit is over: the lead is back.
    if (m_thread.joinable() && m_readingEnded.load() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    if (m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        // The first status report comes one full period after the start, and its load is worked
        // out over that time.
        m_lastStatus = std::chrono::steady_clock::now();
        m_movedTo = nullptr;
    }
    // Cleared before the new thread exists, so that a value the thread sets later is not
    // overwritten.
    m_readingEnded = false;
    m_thread = std::thread([this] { run(); });
}

void GatewaySimulator::stop()
{
    if (!m_thread.joinable())
        return;
    // Any byte will do: run() returns as soon as the read end of the pipe has something, without
    // looking at it.
    char byte = 0;
    (void)::write(m_wake[1], &byte, 1);
    m_thread.join();
    // The thread left the byte in the pipe: taken here, so that a start after a stop answers.
    (void)::read(m_wake[0], &byte, 1);
}

// Builds a matcher for moveLeadBeforeThe(). A requestId of 0 matches any request, and an after of
// 0 skips the waiting. With requestId 0xA141 and after 0xA111, an 0xA141 passes unnoticed until an
// 0xA111 was seen; the next 0xA141 then moves the lead. The waiting flag is held by pointer
// because the lambda's own captures are constant and would be duplicated with each copy of it.
void GatewaySimulator::moveLeadBefore(std::uint16_t requestId, GatewaySimulator& next, std::uint16_t after)
{
    // Until one of the kind after was taken, no request moves the lead (that one neither).
    auto waiting = std::make_shared<bool>(after != 0);
    moveLeadBeforeThe(
        1,
        [=](const Bytes& request) {
            // Byte 1 is the length, so the id is made of bytes 0 and 2. A request too short to
            // have one counts as 0.
            const auto id = request.size() > 2 ? static_cast<std::uint16_t>(request[0] << 8 | request[2]) : 0;
            if (*waiting) {
                *waiting = id != after;
                return false;
            }
            return requestId == 0 || id == requestId;
        },
        next);
}

// Counts matching requests, not all requests: with nth 2 the first match is still answered here
// and the second goes to next. A new call replaces a move that has not happened yet. The matcher
// is later run with m_mutex held.
void GatewaySimulator::moveLeadBeforeThe(int nth, RequestMatch match, GatewaySimulator& next)
{
    std::lock_guard lock(m_mutex);
    m_moveTo = &next;
    m_moveMatch = std::move(match);
    m_moveCountdown = nth;
}

GatewaySimulator::RequestMatch GatewaySimulator::carriedTo(std::uint8_t address, std::uint16_t requestId)
{
    // 0x94: priority, PGN (3 bytes), destination, data length, then the maker's header and the
    // BST message: its id, length and BEM id.
    return [=](const Bytes& request) {
        // The BEM id at byte 12 is the last one read, hence at least 13 bytes. For 0xA141, byte 10
        // holds 0xA1 and byte 12 holds 0x41; byte 11 is the inner length and is not compared.
        return request.size() >= 13 && request[0] == 0x94
            && static_cast<std::uint32_t>(request[3] | request[4] << 8 | request[5] << 16) == 0x1EF00
            && request[6] == address && (request[8] | request[9] << 8) == kMakerProprietaryHeader
            && (request[10] << 8 | request[12]) == requestId;
    };
}

// A fromRequest of 0 lets the other unit answer from the next request on. Otherwise it stays quiet
// until that request arrives, and answers that one too.
void GatewaySimulator::alsoAnsweredBy(GatewaySimulator& other, std::uint16_t fromRequest)
{
    std::lock_guard lock(m_mutex);
    m_alsoAnswering = &other;
    m_alsoFrom = fromRequest;
}

// Makes this unit answer for itself again after it had passed the lead on.
void GatewaySimulator::leadArrives()
{
    std::lock_guard lock(m_mutex);
    m_movedTo = nullptr;
}

bool GatewaySimulator::leadMoved() const
{
    std::lock_guard lock(m_mutex);
    return m_movedTo != nullptr;
}

// These replace the default replies to that request. An empty list brings the defaults back, so a
// request that should get no answer needs setSilent() or setUnanswered().
void GatewaySimulator::setReplies(std::uint16_t requestId, std::vector<Reply> replies)
{
    std::lock_guard lock(m_mutex);
    m_replies[requestId] = std::move(replies);
}

void GatewaySimulator::setUnanswered(RequestMatch match)
{
    std::lock_guard lock(m_mutex);
    m_unanswered = std::move(match);
}

void GatewaySimulator::setSilent(std::uint16_t requestId, bool silent)
{
    std::lock_guard lock(m_mutex);
    if (silent)
        m_silent.insert(requestId);
    else
        m_silent.erase(requestId);
}

// Acts as a power cycle: session-only P-codes give way to the stored ones, and the startup status
// is repeated until a request with BST id 0xA1 or 0xA4 arrives. The new version text is only
// parked here; the reader thread, which uses m_identity without a lock, puts it in place itself.
void GatewaySimulator::restartMainApplication(const std::string& softwareVersion, std::uint16_t firmwareVersion)
{
    std::lock_guard lock(m_mutex);
    m_pCodes = m_storedPCodes;
    m_mainApplicationRuns = true;
    m_restartVersion = softwareVersion;
    m_announcing = true;
    m_announcedVersion = firmwareVersion;
    m_nextAnnouncement = std::chrono::steady_clock::now();
}

void GatewaySimulator::setAnnouncesStartup(bool announces)
{
    std::lock_guard lock(m_mutex);
    m_announcesStartup = announces;
}

bool GatewaySimulator::isAnnouncingStartup() const
{
    std::lock_guard lock(m_mutex);
    return m_announcing;
}

int GatewaySimulator::startupAnnouncements() const
{
    std::lock_guard lock(m_mutex);
    return m_announcements;
}

void GatewaySimulator::announceIfDue()
{
    Bytes status;
    {
        std::lock_guard lock(m_mutex);
        // Done before the check below, so the new version counts even when announcements are off
        // or not yet due.
        if (m_restartVersion) {
            m_identity.softwareVersion = *m_restartVersion;
            m_restartVersion.reset();
        }
        const auto now = std::chrono::steady_clock::now();
        // m_announcing repeats until the host is heard, while m_announceOnce asks for a single
        // one. With announcements turned off both stay pending and go out when they are turned on
        // again.
        if ((!m_announcing && !m_announceOnce) || now < m_nextAnnouncement || !m_announcesStartup)
            return;
        m_nextAnnouncement = now + std::chrono::milliseconds(200);
        ++m_announcements;
        m_announceOnce = false;
        putLE(status, m_announcedVersion, 2);
        putLE(status, 1, 4); // reset cause: power on
    }
    // Sent after the lock is released, as a write to the line can block and would hold up the
    // test's calls.
    sendMessage(response(m_identity, { kStartupStatus, status }));
}

// A period of zero or less turns the status reports off.
void GatewaySimulator::setStatusPeriod(std::chrono::milliseconds period)
{
    std::lock_guard lock(m_mutex);
    m_statusPeriod = period;
}

std::chrono::milliseconds GatewaySimulator::statusPeriod() const
{
    std::lock_guard lock(m_mutex);
    return m_statusPeriod;
}

// Within this class the flag stops the system status reports; answer() does not look at it, so
// requests are still answered.
void GatewaySimulator::leaveMainApplication()
{
    std::lock_guard lock(m_mutex);
    m_mainApplicationRuns = false;
}

bool GatewaySimulator::mainApplicationRuns() const
{
    std::lock_guard lock(m_mutex);
    return m_mainApplicationRuns;
}

// Differs from a restart in that the startup status is sent once and not repeated until the host
// answers, unless a restart is still announcing. A restart's version text that the reader thread
// has not yet taken over is preferred to the current one.
void GatewaySimulator::resumeMainApplication()
{
    std::lock_guard lock(m_mutex);
    m_pCodes = m_storedPCodes;
    m_mainApplicationRuns = true;
    // A restart still announcing keeps the version it announces.
    if (!m_announcing)
        m_announcedVersion = firmwareVersionOf(m_restartVersion.value_or(m_identity.softwareVersion));
    m_announceOnce = true;
    m_nextAnnouncement = std::chrono::steady_clock::now();
}

// Up to 8 bytes fit one frame. A longer message goes as a fast packet with 6 bytes in the first
// frame and 7 in each further one: 13 bytes give 1 + 13 / 7 = 2 frames, 14 bytes give 3.
unsigned GatewaySimulator::canFrames(std::size_t dataBytes)
{
    return dataBytes <= 8 ? 1 : 1 + static_cast<unsigned>(dataBytes / 7);
}

void GatewaySimulator::reportStatusIfDue()
{
    const auto now = std::chrono::steady_clock::now();
    std::chrono::milliseconds elapsed;
    {
        std::lock_guard lock(m_mutex);
        if (!m_mainApplicationRuns || m_statusPeriod.count() <= 0 || now - m_lastStatus < m_statusPeriod)
            return;
        elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_lastStatus);
        m_lastStatus = now;
    }
    // Reading and clearing in one step loses no frame that another thread counts at the same
    // moment.
    const std::uint64_t frames = m_busFrames.exchange(0);
    // Frames as a percentage of what a full bus carries in the elapsed milliseconds. Half of
    // kFullBusFramesPerSecond sent within 1000 ms gives 50. The result is capped at 100, as a test
    // can send faster than a bus, and an elapsed time of 0 counts as 1 to avoid dividing by zero.
    const auto load = static_cast<std::uint8_t>(std::min<std::uint64_t>(
        100, frames * 100 * 1000 / (kFullBusFramesPerSecond * std::max<std::int64_t>(elapsed.count(), 1))));
    Bytes status;
    status.push_back(1); // one individual buffer, the CAN port's: receive and transmit loads
    status.insert(status.end(), { load, load, 0, 0, 0, 0 });
    status.push_back(1); // one unified buffer: bandwidth, deleted, loading, pointer loading
    status.insert(status.end(), { load, 0, load, 0 });
    status.insert(status.end(), { 0, 0, 0 }); // CAN receive and transmit errors, CAN status
    putLE(status, m_identity.operatingMode, 2);
    sendMessage(response(m_identity, { kSystemStatus, status }));
}

// The lock is held during the call, so once setTickHandler() has returned to another thread, the
// old handler is no longer running and what it refers to can go.
void GatewaySimulator::tick()
{
    std::lock_guard lock(m_handlerMutex);
    if (m_tickHandler)
        m_tickHandler();
}

// The reader thread's loop. Each turn does the timed work first, then waits at most 50 ms for the
// line or the stop pipe. It ends on a stop, on a failed descriptor or once the lead has moved.
void GatewaySimulator::run()
{
    pollfd fds[2] = { { m_fd, POLLIN, 0 }, { m_wake[0], POLLIN, 0 } };
    std::uint8_t buffer[512];
    for (;;) {
        announceIfDue();
        reportStatusIfDue();
        tick();
        // Short waits, so that a restarted main application announces itself on time.
        if (::poll(fds, 2, 50) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0)
            return;
        if (fds[0].revents & (POLLERR | POLLNVAL))
            return;
        if (fds[0].revents == 0)
            continue;
        // A hang-up is read as well: the read then tells whether bytes are left or the near end is
        // gone. The pause below keeps a lasting hang-up, which poll() reports at once, from
        // becoming a busy loop.
        if ((fds[0].revents & (POLLIN | POLLHUP)) == 0)
            continue;
        const ssize_t count = ::read(m_fd, buffer, sizeof buffer);
        if (count <= 0) {
            // The near end closed (a pty reports that as an error until it opens again).
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        {
            std::lock_guard lock(m_mutex);
            // Kept as they came, before any decoding, so rawReceived() also shows bytes that never
            // form a request.
            m_raw.insert(m_raw.end(), buffer, buffer + count);
        }
        m_changed.notify_all();
        // The mode is looked up for each chunk, so a change takes effect with the next read.
        if (m_mode.load() == Mode::Bst)
            m_deserialiser.deserialise(buffer, static_cast<std::size_t>(count));
        else
            m_sentenceDeserialiser.deserialise(buffer, static_cast<std::size_t>(count));
        // The lead went to another unit within these bytes; what came after the request it went
        // before went there too. That unit reads the link from now on.
        GatewaySimulator* movedTo = nullptr;
        {
            std::lock_guard lock(m_mutex);
            movedTo = m_movedTo;
        }
        if (movedTo != nullptr) {
            // Set before the other unit starts: its thread may pass the lead straight back, and
            // start() here joins this ending thread only when the flag is set. Without it, start()
            // would take the thread for a running one and nobody would read.
            m_readingEnded = true;
            movedTo->start();
            return;
        }
    }
}

void GatewaySimulator::onMessage(ByteZoz* message, std::uint8_t, bool)
{
    // Copied, because m_requests keeps the request after this callback has returned.
    received(Bytes(message->data, message->data + message->length));
}

void GatewaySimulator::SentenceReader::onMessage(ByteZoz* container, std::uint8_t, bool)
{
    // Other sentences are the gateway's NMEA 0183 traffic, which it does not answer.
    if (!CommonLib::isPqvnbSentence(container))
        return;
    std::uint8_t memory[256];
    ByteZoz request;
    byteZozInitExternal(&request, memory, sizeof memory);
    // A sentence that cannot be unwrapped is dropped without an answer.
    if (CommonLib::pqvnbUnwrap(container, &request) == 0)
        m_gateway.received(Bytes(memory, memory + request.length));
}

// The way in for requests from either decoder and from other units. It first settles who has the
// lead; only the unit that has it records and answers the request, then shares it with a second
// unit if one is set.
void GatewaySimulator::received(const Bytes& request)
{
    GatewaySimulator* movedTo = nullptr;
    GatewaySimulator* arrived = nullptr;
    {
        std::lock_guard lock(m_mutex);
        // The order matters: the countdown drops only for a request that matches. The exchange
        // below clears the pending move, so it happens once.
        if (m_moveTo != nullptr && m_moveMatch(request) && --m_moveCountdown <= 0) {
            m_movedTo = std::exchange(m_moveTo, nullptr);
            m_moveMatch = nullptr;
            arrived = m_movedTo;
        }
        movedTo = m_movedTo;
    }
    // Must come before the request is forwarded. If that unit had earlier passed the lead to this
    // one, it would still point back here, and the two would hand the request to each other
    // without end. It is called without this unit's lock, as it takes the other's.
    if (arrived != nullptr)
        arrived->leadArrives();
    // Not started yet, the unit the lead went to is reached from this thread alone.
    if (movedTo != nullptr) {
        movedTo->received(request);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        // Recorded before it is answered, so waitForRequests() can return while the answer is
        // still on its way.
        m_requests.push_back(request);
        // The host heard the restarted main application.
        if (!request.empty() && (request[0] == kRequestBstId || request[0] == kProgramDbBstId))
            m_announcing = false;
    }
    m_changed.notify_all();
    answer(request);
    // The other unit on the line hears the request too, and answers after this one.
    GatewaySimulator* also = nullptr;
    {
        std::lock_guard lock(m_mutex);
        const auto requestId = request.size() > 2 ? static_cast<std::uint16_t>(request[0] << 8 | request[2]) : 0;
        // The request that was waited for clears m_alsoFrom, so the test below lets this one and
        // those after it through to the other unit.
        if (m_alsoAnswering != nullptr && m_alsoFrom != 0 && requestId == m_alsoFrom)
            m_alsoFrom = 0;
        if (m_alsoFrom == 0)
            also = m_alsoAnswering;
    }
    if (also != nullptr)
        also->received(request);
}

void GatewaySimulator::setBusResponder(BusResponder responder)
{
    std::lock_guard lock(m_mutex);
    m_busResponder = std::move(responder);
}

// An address claim is PGN 60928, sent to the global address 0xFF with the 64-bit NAME as its 8
// data bytes, lowest first.
GatewaySimulator::N2kMessage GatewaySimulator::addressClaim(std::uint64_t name, std::uint8_t address)
{
    Bytes data;
    for (int i = 0; i < 8; ++i)
        data.push_back(static_cast<std::uint8_t>(name >> (8 * i)));
    return { 60928, 6, address, 0xFF, data };
}

// Wraps the bus responder in place at the time of the call, so that one has to be set first. The
// first request for the address claim gets the stale NAME; later ones go to the wrapped responder.
// When the nth carried requestId arrives, a claim goes out for each of the names, ahead of the
// wrapped responder's own answer.
void GatewaySimulator::claimAfterAStaleAnswer(
    std::uint8_t address, std::uint64_t stale, std::uint16_t requestId, int nth, std::vector<std::uint64_t> names)
{
    BusResponder inPlace;
    {
        std::lock_guard lock(m_mutex);
        inPlace = m_busResponder;
    }
    // Shared and not captured by value, because answerOnBus() calls a copy of the responder each
    // time and a plain counter would start over in every copy.
    auto asked = std::make_shared<std::atomic<bool>>(false);
    auto carried = std::make_shared<std::atomic<int>>(0);
    setBusResponder([=, this](const N2kMessage& sent) {
        // A request for a PGN (59904) carries the wanted PGN in 3 bytes, lowest first: 60928 is 00
        // EE 00.
        const bool claimAsked = sent.pgn == 59904 && sent.destination == address && sent.data.size() == 3
            && (sent.data[0] | sent.data[1] << 8 | sent.data[2] << 16) == 60928;
        if (claimAsked && !asked->exchange(true))
            return std::vector<N2kMessage> { addressClaim(stale, address) };
        // The maker's header, then the BST message: its id, length and BEM id.
        const bool request = sent.pgn == 0x1EF00 && sent.destination == address && sent.data.size() >= 5
            && (sent.data[0] | sent.data[1] << 8) == kMakerProprietaryHeader
            && (sent.data[2] << 8 | sent.data[4]) == requestId;
        if (request && ++*carried == nth)
            for (const std::uint64_t name : names)
                streamN2k({ addressClaim(name, address) });
        return inPlace ? inPlace(sent) : std::vector<N2kMessage> {};
    });
}

void GatewaySimulator::answerOnBus(const Bytes& request)
{
    // 0x94: priority, PGN (3 bytes), destination, data length, data.
    if (request.size() < 8 || request.size() < 8u + request[7])
        return;
    BusResponder responder;
    {
        std::lock_guard lock(m_mutex);
        // Copied out and called without the lock, so the responder can use methods that take
        // m_mutex.
        responder = m_busResponder;
    }
    if (!responder)
        return;
    // A PGN has 18 bits, hence two bits of the third byte: 00 EF 01 gives 0x1EF00. The message
    // appears on the bus as sent from the gateway's own address.
    const N2kMessage sent { static_cast<std::uint32_t>(request[3] | request[4] << 8 | (request[5] & 3) << 16),
        static_cast<std::uint8_t>(request[2] & 7), m_identity.sourceAddress, request[6],
        Bytes(request.begin() + 8, request.begin() + 8 + request[7]) };
    streamN2k(responder(sent));
}

void GatewaySimulator::setRequestHandler(RequestHandler handler)
{
    std::lock_guard lock(m_handlerMutex);
    m_requestHandler = std::move(handler);
}

void GatewaySimulator::setTickHandler(TickHandler handler)
{
    std::lock_guard lock(m_handlerMutex);
    m_tickHandler = std::move(handler);
}

// A handler that returns true has dealt with the request, and nothing more is sent for it. It runs
// with m_handlerMutex held, as the tick handler does.
bool GatewaySimulator::handledElsewhere(const Bytes& request)
{
    std::lock_guard lock(m_handlerMutex);
    return m_requestHandler && m_requestHandler(request);
}

// Picks the source of the answer in a fixed order: 0x94 goes to the bus, then the request handler
// gets its turn, and what it leaves is answered here if it is a main application request. Since
// the handler comes first, setSilent() and setUnanswered() do not keep requests from it.
void GatewaySimulator::answer(const Bytes& request)
{
    if (!request.empty() && request[0] == 0x94)
        return answerOnBus(request);
    if (handledElsewhere(request))
        return;
    if (request.size() < 3 || request[0] != kRequestBstId)
        return;
    const auto requestId = static_cast<std::uint16_t>(request[0] << 8 | request[2]);
    // Behind the BST id, the length and the BEM id.
    const Bytes payload(request.begin() + 3, request.end());
    std::vector<Reply> replies;
    {
        std::lock_guard lock(m_mutex);
        if (m_silent.count(requestId) != 0 || (m_unanswered && m_unanswered(request)))
            return;
        const auto table = m_replies.find(requestId);
        if (table != m_replies.end())
            replies = table->second;
    }
    if (replies.empty())
        replies = defaultReplies(requestId, payload);
    for (const Reply& reply : replies)
        sendMessage(response(m_identity, reply));
}

// Get and set share one id in several cases: a payload long enough for the set form is applied
// first, and the reply then gives the state after it. A shorter payload only reads. An id without
// a case gets no reply at all.
std::vector<GatewaySimulator::Reply> GatewaySimulator::defaultReplies(std::uint16_t requestId, const Bytes& payload)
{
    std::vector<Reply> out;
    Bytes p;
    switch (requestId) {
    case kOperatingMode:
        if (payload.size() >= 2)
            m_identity.operatingMode = static_cast<std::uint16_t>(payload[0] | payload[1] << 8);
        putLE(p, m_identity.operatingMode, 2);
        out.push_back({ responseOf(requestId), p });
        break;
    case kHardwareInfo:
        putLE(p, 210, 2); // bootloader 2.10
        putLE(p, 45000, 2); // programmed 3 March 2023
        putLE(p, 32768, 2); // at noon
        putLE(p, 1234, 2); // application 1.234
        putLE(p, 45100, 2);
        putLE(p, 16384, 2);
        putLE(p, 300, 2); // hardware 3.00
        // In seconds: 3600 * 42 is 151200, too large for two bytes.
        putLE(p, 3600 * 42, 4); // 42 hours of operation
        putLE(p, m_identity.subModelId, 2);
        putLE(p, m_identity.operatingMode, 2);
        out.push_back({ responseOf(requestId), p });
        break;
    case kProductInfo:
        putLE(p, 17, 4);
        putLE(p, 2100, 2);
        putLE(p, m_identity.productCode, 2);
        putText(p, m_identity.modelIdText, 32);
        putText(p, m_identity.softwareVersion, 32);
        putText(p, m_identity.modelVersion, 32);
        putText(p, m_identity.serialCode, 32);
        p.push_back(1); // certification level
        p.push_back(2); // load equivalency
        // The last two values are the error code and the sequence.
        out.push_back({ responseOf(requestId), p, 0, 6 });
        break;
    case kCanConfig:
        // The set form: preferred address, system instance, device instance; 255 keeps one.
        if (payload.size() >= 3) {
            // The system instance takes the 4 bits from bit 56 of the NAME and the device
            // instance, below, the 8 bits from bit 32. A system instance of 3 turns a NAME
            // beginning 0xC0 into one beginning 0xC3; the upper four bits stay.
            if (payload[1] != 0xFF)
                m_identity.canName = (m_identity.canName & ~(0xFull << 56)) | std::uint64_t { payload[1] & 0xFu } << 56;
            if (payload[2] != 0xFF)
                m_identity.canName = (m_identity.canName & ~(0xFFull << 32)) | std::uint64_t { payload[2] } << 32;
        }
        out.push_back({ responseOf(requestId), canConfigPayload(m_identity.sourceAddress, m_identity.canName) });
        break;
    case kInstallation1:
    case kInstallation2: {
        // A reference, so that a set changes the stored text. The payload 05 01 'a' 'b' 'c' stores
        // "abc", and a length of 2 empties the text. The check for at least 2 keeps the end of the
        // range from falling before its start.
        std::string& text = requestId == kInstallation1 ? m_identity.installation1 : m_identity.installation2;
        // The set form: length + 2, encoding, the characters; the device keeps 70 of them.
        if (payload.size() >= 2 && payload[0] >= 2 && payload.size() >= payload[0])
            text.assign(payload.begin() + 2, payload.begin() + payload[0]);
        if (text.size() > 70)
            text.resize(70);
        textReply(requestId, text, out);
        break;
    }
    case kManufacturerInfo:
        textReply(requestId, "Simulated gateway", out);
        break;
    case kPortPCodes: {
        std::lock_guard lock(m_mutex);
        // A set carries a count and one enable per port; 0xFF leaves a port as it is, and the
        // session-only enable (2) lasts until the next start.
        if (!payload.empty() && payload.size() == 1u + payload[0])
            for (std::size_t port = 0; port < payload[0] && port < m_pCodes.size(); ++port) {
                // With both ports at 1, the set 02 02 FF makes the active enables 2 and 1 and
                // leaves the stored ones at 1 and 1. Only the active table's size is checked, so
                // the stored one must be as long.
                const std::uint8_t enable = payload[1 + port];
                if (enable != 0xFF)
                    m_pCodes[port] = enable;
                if (enable != 0xFF && enable != kSessionOnlyPCode)
                    m_storedPCodes[port] = enable;
            }
        p = { static_cast<std::uint8_t>(m_pCodes.size()) };
        p.insert(p.end(), m_pCodes.begin(), m_pCodes.end());
        out.push_back({ responseOf(requestId), p });
        break;
    }
    case kPortBaudRate: {
        std::lock_guard lock(m_mutex);
        // A set is the port, the rate in use and the rate to keep, 4 bytes each and lowest first:
        // 1 + 4 + 4 = 9. Anything shorter only asks.
        if (payload.size() >= 9) {
            const auto read = [&payload](std::size_t at) {
                // The top byte is widened before its shift, since a value of 0x80 or more moved up
                // by 24 does not fit a signed int.
                return static_cast<std::uint32_t>(payload[at] | payload[at + 1] << 8 | payload[at + 2] << 16)
                    | std::uint32_t { payload[at + 3] } << 24;
            };
            // 0xFFFFFFFF as the rate in use: only the kept one changes (from the next start).
            if (read(1) != 0xFFFFFFFFu)
                m_portBaud = read(1);
            m_storedBaud = read(5);
        }
        p = { 2, payload.empty() ? std::uint8_t { 0 } : payload[0], 1 };
        putLE(p, m_portBaud, 4);
        putLE(p, m_storedBaud, 4);
        out.push_back({ responseOf(requestId), p });
        break;
    }
    case kEcho:
        out.push_back({ responseOf(requestId), payload });
        break;
    case kSupportedPgns:
        out.push_back({ responseOf(requestId), m_pgnLists.supportedList() });
        break;
    case kRxPgnList:
        out.push_back({ responseOf(requestId), m_pgnLists.receiveList() });
        break;
    case kTxPgnList: {
        // The parts are numbered from 1, so the entries go out as sequence 1 and the enable bits
        // as 2.
        std::uint8_t sequence = 0;
        for (Bytes& part : m_pgnLists.transmitList())
            out.push_back({ responseOf(requestId), std::move(part), 0, ++sequence });
        break;
    }
    case kRxPgnEnable:
    case kTxPgnEnable: {
        const bool known
            = requestId == kRxPgnEnable ? m_pgnLists.receiveEnable(payload, p) : m_pgnLists.transmitEnable(payload, p);
        // For a PGN that is not supported the answer is an empty payload with the error kRefused,
        // not silence.
        out.push_back({ responseOf(requestId), known ? p : Bytes {}, known ? 0 : kRefused });
        break;
    }
    default:
        break;
    }
    return out;
}

// Builds header and payload in a local buffer of 256 bytes and returns a copy. If either part
// cannot be written, the result is an empty message and not a partial one.
GatewaySimulator::Bytes GatewaySimulator::response(const Identity& identity, const Reply& reply)
{
    std::uint8_t memory[256];
    ByteZoz buffer;
    byteZozInitExternal(&buffer, memory, sizeof memory);
    const BemHostHeader header { reply.sequence, identity.modelId, identity.serialId, reply.error };
    if (bem_putFullHeader(reply.messageId, &buffer, &header, reply.payload.size()) != 0)
        return {};
    if (!reply.payload.empty() && byteZozWrite(&buffer, reply.payload.data(), reply.payload.size()) != 0)
        return {};
    return Bytes(memory, memory + buffer.length);
}

// The same model with another serial number. The NAME changes with it, as its lowest 21 bits are
// the unit's identity number: here they equal those of the serial number, 0x105E00 in both.
GatewaySimulator::Identity GatewaySimulator::anotherUnit(Identity identity)
{
    identity.serialId = 3000000000u;
    identity.serialCode = "3000000000";
    identity.canName = 0xC032870022305E00ull;
    return identity;
}

GatewaySimulator::Bytes GatewaySimulator::canConfigPayload(std::uint8_t address, std::uint64_t name)
{
    // Preferred address, NAME, previous and current address, address claimed.
    Bytes p { address };
    putLE(p, name, 8);
    p.insert(p.end(), { address, address, 1 });
    return p;
}

GatewaySimulator::Bytes GatewaySimulator::textPayload(const std::string& text)
{
    // Its length with the two head bytes, then 0x01 and the text.
    Bytes payload(2 + text.size());
    // The length counts itself and the 0x01 as well: "abc" gives 5. It is a single byte, so the
    // text can have at most 253 characters. The set form of the installation texts has the same
    // layout.
    payload[0] = static_cast<std::uint8_t>(text.size() + 2);
    payload[1] = 0x01;
    std::copy(text.begin(), text.end(), payload.begin() + 2);
    return payload;
}

GatewaySimulator::Bytes GatewaySimulator::n2kReceived(const N2kMessage& message, std::uint32_t timeStamp)
{
    // Longer data is cut to 224 bytes. With the 11 bytes of fixed fields that makes at most 235,
    // which fits the length byte, and both length fields are written from the cut value.
    const std::size_t length = std::min<std::size_t>(message.data.size(), 224);
    Bytes out { 0x93, static_cast<std::uint8_t>(11 + length), static_cast<std::uint8_t>(message.priority & 7) };
    putLE(out, message.pgn & 0x3FFFF, 3);
    out.push_back(message.destination);
    out.push_back(message.source);
    putLE(out, timeStamp, 4);
    out.push_back(static_cast<std::uint8_t>(length));
    out.insert(out.end(), message.data.begin(), message.data.begin() + static_cast<std::ptrdiff_t>(length));
    return out;
}

GatewaySimulator::Bytes GatewaySimulator::frame(const Bytes& message)
{
    CommonLib::BdtpEncoder encoder;
    // Either step failing gives an empty result. The output is copied because it belongs to the
    // local encoder.
    if (encoder.stage(message.data(), message.size()) != 0 || encoder.pump() != 0)
        return {};
    return Bytes(encoder.output(), encoder.output() + encoder.outputLength());
}

GatewaySimulator::Bytes GatewaySimulator::sentence(const Bytes& message)
{
    std::uint8_t memory[256];
    ByteZoz text;
    byteZozInitExternal(&text, memory, sizeof memory);
    ByteZoz view;
    byteZozInitView(&view, message.data(), message.size());
    if (CommonLib::pqvnbWrap(&view, &text) != 0)
        return {};
    Bytes out(memory, memory + text.length);
    std::uint8_t checksum = 0;
    // The NMEA 0183 checksum is the XOR of the characters between the start character and the '*',
    // so it starts at index 1 and is done before the '*' is appended.
    for (std::size_t i = 1; i < out.size(); ++i)
        checksum ^= out[i];
    out.push_back('*');
    out.push_back(static_cast<std::uint8_t>(nibbleToHexChar(checksum >> 4)));
    out.push_back(static_cast<std::uint8_t>(nibbleToHexChar(checksum)));
    out.push_back('\r');
    out.push_back('\n');
    return out;
}

void GatewaySimulator::sendRaw(const Bytes& bytes)
{
    // Held for the whole message: the reader thread and a test can send at the same time, and
    // their bytes must not mix within a frame.
    std::lock_guard lock(m_writeMutex);
    std::size_t sent = 0;
    while (m_fd >= 0 && sent < bytes.size()) {
        const ssize_t count = ::write(m_fd, bytes.data() + sent, bytes.size() - sent);
        if (count < 0) {
            // An interrupted write or a full line is tried again, and a partial write goes on from
            // where it stopped. Any other error drops the rest of the message.
            if (errno == EINTR || errno == EAGAIN)
                continue;
            return;
        }
        sent += static_cast<std::size_t>(count);
    }
}

void GatewaySimulator::sendMessage(const Bytes& message)
{
    // The bus load the next status report gives: the frames of the messages the bus carried.
    if (message.size() > 12 && message[0] == kN2kReceived)
        m_busFrames += canFrames(message[12]);
    sendRaw(m_mode.load() == Mode::Bst ? frame(message) : sentence(message));
}

void GatewaySimulator::streamN2k(const std::vector<N2kMessage>& messages)
{
    std::uint32_t stamp = 0;
    // The time stamps run 10, 20, 30 and start over with each call.
    for (const N2kMessage& message : messages)
        sendMessage(n2kReceived(message, stamp += 10));
}

std::uint32_t GatewaySimulator::portBaudRate() const
{
    std::lock_guard lock(m_mutex);
    return m_portBaud;
}

// The rate kept for the next start, which differs from portBaudRate() after a set that left the
// rate in use alone.
std::uint32_t GatewaySimulator::storedBaudRate() const
{
    std::lock_guard lock(m_mutex);
    return m_storedBaud;
}

GatewaySimulator::Bytes GatewaySimulator::portPCodes() const
{
    std::lock_guard lock(m_mutex);
    return m_pCodes;
}

GatewaySimulator::Bytes GatewaySimulator::storedPortPCodes() const
{
    std::lock_guard lock(m_mutex);
    return m_storedPCodes;
}

// Changes the active enable alone, so a restart or resume puts the stored one back. A port that
// does not exist is ignored.
void GatewaySimulator::usePortPCode(std::size_t port, std::uint8_t enable)
{
    std::lock_guard lock(m_mutex);
    if (port < m_pCodes.size())
        m_pCodes[port] = enable;
}

// Changes both tables, so the enable outlasts a restart. One size check serves for both, which
// relies on their equal length.
void GatewaySimulator::keepPortPCode(std::size_t port, std::uint8_t enable)
{
    std::lock_guard lock(m_mutex);
    if (port < m_storedPCodes.size()) {
        m_storedPCodes[port] = enable;
        m_pCodes[port] = enable;
    }
}

std::vector<GatewaySimulator::Bytes> GatewaySimulator::requests() const
{
    std::lock_guard lock(m_mutex);
    return m_requests;
}

GatewaySimulator::Bytes GatewaySimulator::rawReceived() const
{
    std::lock_guard lock(m_mutex);
    return m_raw;
}

// count is the total held so far, not the number of new bytes, so the call returns at once when
// they are already there. It gives false when limitMs runs out first.
bool GatewaySimulator::waitForBytes(std::size_t count, int limitMs) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return m_raw.size() >= count; });
}

// Counts the requests this unit recorded; those passed on after the lead moved are counted by the
// unit that took them.
bool GatewaySimulator::waitForRequests(std::size_t count, int limitMs) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return m_requests.size() >= count; });
}
