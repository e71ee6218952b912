/*
 * Sends a file to a device in blocks, directly over a link or wrapped for a bus, paced by the
 * device's flow control. start checks the request, registers on the link and starts a sender
 * thread; transfer sends a start record, the data blocks one at a time and an end record with the
 * checksum, while onBstMessage takes the answers and wakes it through m_flow. m_mutex guards what
 * the two sides share: the go flag, the resume offset, the acknowledgements due, the block times
 * and the stop flag. One transfer runs at a time, and start may be called again once it has ended.
 */
#include "app/maintenance/kvr/KVR.h"

#include "common/checksums/CRC32STM32.h"
#include "common/errors/QVNErrorCode.h"
#include "common/fsm/FSMEvent.h"
#include "common/fsm/IFSMEventObserver.h"
#include "common/logging/ILogger.h"
#include "common/threads/ThreadFunctions.h"
#include "model/devices/NMEADeviceInfo.h"
#include "platform/files/CloseOnExecFile.h"
#include "runtime/core/IRuntime.h"

#include <algorithm>
#include <iterator>
#include <sstream>

namespace BLLayer {

namespace {

constexpr std::uint8_t kReplyId = 0xA0;

std::string hexText(unsigned value)
{
    std::ostringstream out;
    out << std::hex << value;
    return out.str();
}

std::uint32_t millisecondsSince(std::chrono::steady_clock::time_point then)
{
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - then).count());
}

} // namespace

KVR::KVR(QCCompLib::IRuntime* serialRuntime)
    : KVR(static_cast<QCCompLib::IBST*>(serialRuntime))
{
}

KVR::KVR(QCCompLib::IBST* link, std::chrono::milliseconds flowWait)
    : m_link(link)
    , m_flowWait(flowWait)
    , m_logger(std::make_shared<CommonLib::NullLogger>())
{
}

KVR::~KVR()
{
    {
        // Set under the lock, so that a sender between its check of m_stop and its wait cannot
        // miss the wake-up. The join below keeps the members alive until the thread has left them.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_flow.notify_all();
    if (m_sender.joinable())
        m_sender.join();
}

int KVR::start(std::shared_ptr<CommonLib::ILogger> logger, CommonLib::IFSMEventObserver* observer,
    const std::string& filePath, std::shared_ptr<QuorKitLib::NMEADeviceInfo> device)
{
    if (m_busy.load())
        return QVN_ERR_KVR_BUSY;
    if (!device)
        return QVN_ERR_NO_OBJECT;
    if (m_link == nullptr)
        return QVN_ERR_KVR_NO_LINK;
    const bool viaBus = !device->isLocalDevice();
    if (kvr::fileNameOf(filePath).size() > kvr::maxFileName(viaBus))
        return QVN_ERR_KVR_NAME_TOO_LONG;
    // The thread of the last transfer has let go of everything by now.
    if (m_sender.joinable())
        m_sender.join();

    m_logger = logger ? std::move(logger) : std::make_shared<CommonLib::NullLogger>();
    m_observer = observer;
    m_filePath = filePath;
    m_viaBus = viaBus;
    m_destination = device->sourceAddress();
    m_ignored = 0;
    {
        std::lock_guard lock(m_mutex);
        m_go = false;
        m_xoffAcksDue = 0;
        m_resumeAt.reset();
        m_stop = false;
        m_position = 0;
    }
    const int added = m_link->addObserver(this);
    if (added != 0 && added != QVN_ERR_OBSERVER_REGISTERED)
        return added;
    // Set before the thread exists: a transfer that fails at once clears the flag in complete, and
    // setting it afterwards would leave the object busy for good.
    m_busy = true;
    m_sender = std::thread([this] { transfer(); });
    DeviceLib::setThreadName(m_sender.get_id(), "KVR file sender");
    return 0;
}

int KVR::readFile(kvr::Bytes& bytes)
{
    PlatformLib::InputFile in(m_filePath);
    if (!in)
        return QVN_ERR_FILE_CANNOT_OPEN;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.bad() ? QVN_ERR_FILE_CANNOT_OPEN : 0;
}

void KVR::transfer()
{
    logLine("Reading " + m_filePath + "...");
    // Held whole in memory, because an XOFF may send the sender back to an earlier offset and the
    // end record needs the checksum of all of it.
    kvr::Bytes file;
    int code = readFile(file);
    if (code != 0) {
        m_logger->logf(code, "The file '%s' cannot be read: nothing was sent", m_filePath.c_str());
        return complete(code);
    }
    logLine(std::to_string(file.size()) + " bytes read");
    // Blocks rounded up, plus the start and end records: a file one byte longer than a block makes
    // 2 + 2 = 4 steps, reported as 1, 2, 3, 4; an empty file makes 2 and sends no block.
    m_stepsInAll = static_cast<int>((file.size() + kvr::kBlockSize - 1) / kvr::kBlockSize) + 2;
    const auto size = static_cast<std::uint32_t>(file.size());

    code = send(kvr::startRecord(size, kvr::fileNameOf(m_filePath)));
    if (code != 0)
        return complete(code);
    reportProgress(1);

    std::uint32_t position = 0;
    while (position < size) {
        const std::size_t length = std::min<std::size_t>(kvr::kBlockSize, size - position);
        {
            std::lock_guard lock(m_mutex);
            m_position = position;
            // Cleared before the block goes out, as the answer may arrive before send returns and
            // clearing it later would lose that answer.
            m_go = false;
            m_lastBlockSent = m_lastHeard = std::chrono::steady_clock::now();
        }
        code = send(kvr::dataBlock(position, file.data() + position, length));
        if (code != 0)
            return complete(code);
        reportProgress(static_cast<int>(position / kvr::kBlockSize) + 2);
        const Wait outcome = waitForFlow();
        if (outcome == Wait::Stopped)
            return complete(QVN_ERR_CMD_TRANSPORT_CLOSED);
        if (outcome == Wait::Silent) {
            logLine("TIMEOUT");
            m_logger->logf(QVN_ERR_CMD_TIMEOUT, "The device stopped answering at offset %u of %u: the transfer failed",
                position, size);
            return complete(QVN_ERR_CMD_TIMEOUT);
        }
        std::lock_guard lock(m_mutex);
        // An XOFF names where the device goes on; without one the next block follows.
        position = m_resumeAt.value_or(position + static_cast<std::uint32_t>(kvr::kBlockSize));
        m_resumeAt.reset();
    }

    // The device holds the whole file once the last block was taken, whatever an XOFF made
    // the sender send again: the end record describes the file.
    DeviceLib::CRC32STM32 checksum;
    checksum.updateBytes(file.data(), file.size());
    code = send(kvr::endRecord(size, checksum.value()));
    if (code != 0)
        return complete(code);
    reportProgress(m_stepsInAll);
    complete(0);
}

// Holds the sender until the device lets the next block go. Acknowledgements come before the go
// flag, so an XOFF followed quickly by an XON is still acknowledged before the next block.
KVR::Wait KVR::waitForFlow()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_stop)
            return Wait::Stopped;
        if (m_xoffAcksDue > 0) {
            --m_xoffAcksDue;
            // Unlocked for the send, so that onFlow is not held up by the link; the state may have
            // changed meanwhile, so the loop starts over.
            lock.unlock();
            const int code = send(kvr::xoffAck());
            if (code != 0)
                m_logger->logf(code, "The XOFF acknowledgement could not be sent");
            lock.lock();
            continue;
        }
        if (m_go) {
            m_go = false;
            return Wait::Go;
        }
        // The limit runs from the last word of the device, so an XOFF gives it time again.
        const auto limit = m_lastHeard + m_flowWait;
        if (std::chrono::steady_clock::now() >= limit)
            return Wait::Silent;
        m_flow.wait_until(lock, limit);
    }
}

int KVR::send(const kvr::Message& message)
{
    if (!m_viaBus)
        return m_link->send(message.id, static_cast<std::uint8_t>(message.payload.size()), message.payload.data());
    const kvr::Bytes wrapped = kvr::wrapForBus(message, m_destination);
    // The wrapped form starts with id and length, which go to the link as separate arguments; a
    // result shorter than those two bytes means the message could not be wrapped.
    if (wrapped.size() < 2)
        return QVN_ERR_KVR_NAME_TOO_LONG;
    return m_link->send(wrapped[0], wrapped[1], wrapped.data() + 2);
}

void KVR::reportProgress(int step)
{
    if (m_observer != nullptr)
        m_observer->onEvent(std::make_shared<CommonLib::OnProgressEvent>(step, m_stepsInAll));
}

void KVR::complete(int code)
{
    if (code == 0)
        m_logger->logf(0, "File transfer of '%s' complete", m_filePath.c_str());
    else
        m_logger->logf(code, "File transfer of '%s' failed", m_filePath.c_str());
    if (m_ignored > 0)
        m_logger->logf(0, "%u flow-control messages from other senders were ignored", m_ignored.load());
    bool stopped = false;
    {
        std::lock_guard lock(m_mutex);
        stopped = m_stop;
    }
    // A stopped transfer tells the observer nothing. An observer that calls start from this event
    // gets QVN_ERR_KVR_BUSY, as the flag falls only at the end.
    if (m_observer != nullptr && !stopped)
        m_observer->onEvent(std::make_shared<CommonLib::OnCompleteEvent>(code));
    if (code == 0) {
        // The device's last words are logged before the link is let go.
        std::unique_lock lock(m_mutex);
        // The predicate keeps a late flow message from ending the pause early; only a stop does.
        m_flow.wait_for(lock, kEndPause, [this] { return m_stop; });
    }
    m_link->removeObserver(this);
    m_busy = false;
}

void KVR::logLine(const std::string& text)
{
    if (!text.empty())
        m_logger->logText(text);
}

void KVR::onBstMessage(ByteZoz* message)
{
    if (message == nullptr || message->data == nullptr || message->length < 1)
        return;
    kvr::Received received;
    if (!kvr::readReceived(message->data, message->length, received)) {
        if (message->data[0] != kvr::kN2kReceivedId)
            logLine("BST " + hexText(message->data[0]));
        return;
    }
    if (received.id == kvr::kTransferId) {
        // Over the bus the answer must be wrapped, come from the device being written and carry
        // the maker header; on a direct link it must not be wrapped. Other transfer messages, and
        // those that cannot be read as flow control, are only counted, so that an XON meant for
        // someone else does not release a block.
        const bool fromDevice = m_viaBus
            ? received.fromBus && received.source == m_destination && received.makerHeader
            : !received.fromBus;
        kvr::Flow flow;
        if (!fromDevice || !kvr::readFlow(received.payload, received.length, flow)) {
            ++m_ignored;
            return;
        }
        std::uint32_t since = 0;
        {
            std::lock_guard lock(m_mutex);
            since = millisecondsSince(m_lastBlockSent);
        }
        return onFlow(flow, since);
    }
    if (received.id == kvr::kMdtId) {
        const std::uint8_t kind = received.length > 0 ? received.payload[0] : 0;
        logLine(std::string("BST MDT") + (kind == 0 ? " Start" : kind == 1 ? " End" : " " + hexText(kind)));
        return;
    }
    // Inside a bus message only the transfer's own kinds are of interest.
    if (received.fromBus)
        return;
    if (received.id == kReplyId) {
        const unsigned bem = received.length > 0 ? received.payload[0] : 0;
        if (bem == 0x11)
            logLine("BST BEM Operating Mode");
        else if (bem != 0xF2)
            logLine("BST BEM " + hexText(bem));
        return;
    }
    logLine("BST " + hexText(received.id));
}

void KVR::onFlow(const kvr::Flow& flow, std::uint32_t sinceBlockMs)
{
    std::string text;
    {
        std::lock_guard lock(m_mutex);
        // An unknown code counts as a sign of life too and puts off the timeout in waitForFlow.
        m_lastHeard = std::chrono::steady_clock::now();
        switch (flow.code) {
        case kvr::kAck:
        case kvr::kXon:
            text = flow.code == kvr::kAck ? "ACK" : "XON";
            m_go = true;
            break;
        case kvr::kXoff:
            text = "XOFF " + std::to_string(flow.position) + " " + std::to_string(m_position);
            // The XOFF itself releases nothing; an ACK or XON does. With two XOFFs naming 0 and
            // then 1024 before the XON, two acknowledgements go out and the next block starts at
            // 1024.
            m_resumeAt = flow.position;
            ++m_xoffAcksDue;
            break;
        case kvr::kXoffAck:
            text = "XOFF ACK";
            break;
        default:
            text = std::to_string(flow.code);
            break;
        }
    }
    m_flow.notify_all();
    // Logged after the lock is let go, so slow logging does not delay the sender.
    logLine("BST FT " + text + " " + std::to_string(sinceBlockMs));
}

} // namespace BLLayer
