/*
 * Hands received replies to the observers registered for their message id, and the messages of a
 * data transfer to m_mdt. A reply's header is decoded first and shown to the header watch; then
 * the transfer messages branch off and the rest go to the observers. Observers and watch are
 * called without the mutex, so they may register and unregister from their calls. In exchange each
 * running call is listed in m_calls, and a removal waits until the calls it concerns on other
 * threads are over.
 */
#include "runtime/protocol/frontends/MsgFrontend.h"

#include "common/errors/QVNErrorCode.h"
#include "common/support/ByteZozFields.h"
#include "runtime/protocol/SystemTicks.h"
#include "runtime/protocol/codec/BemMessage.h"
#include "runtime/protocol/codec/TransferPayloads.h"
#include "runtime/protocol/streams/Stream.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace QCCompLib {

namespace {

constexpr int kMdtStartId = 0xA900;
constexpr int kMdtEndId = 0xA901;
constexpr int kMdtRequestId = 0xA902;
// Devices of this model number their first answer 0; everyone downstream counts from 1.
constexpr std::uint32_t kZeroSequenceModel = 50;

// Called once a decode has succeeded; the time is that of this call, not the message's own stamp.
void stampReceived(BemResult& head)
{
    head.elapsedMs = 0xFFFFFFFF;
    head.responseTime = getSystemTicks();
}

} // namespace

// A null stream is accepted: receiving does not use it, and send answers QVN_ERR_NO_OBJECT.
MsgFrontend::MsgFrontend(Stream* stream)
    : m_stream(stream)
{
}

MsgFrontend::~MsgFrontend() = default;

bool MsgFrontend::registerObserver(int messageId, IStreamObserver_s* observer)
{
    std::lock_guard lock(m_mutex);
    // Duplicates are kept: an observer registered twice for an id is called twice for each
    // message.
    m_observers[messageId].push_back(observer);
    return true;
}

bool MsgFrontend::unregisterObserver(int messageId, IStreamObserver_s* observer)
{
    std::unique_lock lock(m_mutex);
    const auto found = m_observers.find(messageId);
    if (found != m_observers.end()) {
        // Removes every registration of this observer for the id, not just one.
        std::erase(found->second, observer);
        if (found->second.empty())
            m_observers.erase(found);
    }
    // Done even when nothing was found, since a call begun before an earlier removal may still be
    // running. Once this returns, no other thread is in the observer for this id.
    waitForCallsLocked(lock, messageId, observer);
    return true;
}

void MsgFrontend::setHeaderWatch(HeaderWatch watch)
{
    std::unique_lock lock(m_mutex);
    // Released after the lock and the wait: its captures may use this front end as they go.
    HeaderWatch replaced = std::exchange(m_headerWatch, std::move(watch));
    waitForCallsLocked(lock, kWatchId, this);
    // Needed although the lock would end with the scope: replaced is declared after it and so
    // would be destroyed first, with the mutex still held.
    lock.unlock();
}

// Looks up and lists the call under one lock. Either a removal came first and this answers false,
// or the call is listed and the removal waits for it; with two separate locks a removal could slip
// in between.
bool MsgFrontend::beginCall(int messageId, IStreamObserver_s* observer)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_observers.find(messageId);
    if (found == m_observers.end()
        || std::find(found->second.begin(), found->second.end(), observer) == found->second.end())
        return false;
    m_calls.push_back({ messageId, observer, std::this_thread::get_id() });
    return true;
}

// Returns a copy, so the watch may replace itself from its own call without destroying the
// function that is running. The call is listed under kWatchId with the front end as its observer,
// which lets the same wait serve watch and observers.
MsgFrontend::HeaderWatch MsgFrontend::beginWatchCall()
{
    std::lock_guard lock(m_mutex);
    if (m_headerWatch)
        m_calls.push_back({ kWatchId, this, std::this_thread::get_id() });
    return m_headerWatch;
}

void MsgFrontend::endCall(int messageId, const void* observer)
{
    // Told under the lock: a removal that sees the call over may let the front end go at once.
    std::lock_guard lock(m_mutex);
    const auto me = std::this_thread::get_id();
    // Takes out one entry, not all that match: a nested call of the same observer on this thread
    // has its own.
    const auto found = std::find_if(m_calls.begin(), m_calls.end(), [&](const Call& call) {
        return call.messageId == messageId && call.observer == observer && call.thread == me;
    });
    if (found != m_calls.end())
        m_calls.erase(found);
    // Wakes every waiter, as several removals may be waiting for different calls.
    m_callEnded.notify_all();
}

// Calls on the waiting thread itself do not count, or an observer that unregisters from its own
// call would wait for itself forever. The wait gives up the mutex, which endCall needs. Callers
// must hold no lock that the observer's call needs, or each side waits for the other.
void MsgFrontend::waitForCallsLocked(std::unique_lock<std::mutex>& lock, int messageId, const void* observer)
{
    const auto me = std::this_thread::get_id();
    m_callEnded.wait(lock, [&] {
        return std::none_of(m_calls.begin(), m_calls.end(), [&](const Call& call) {
            return call.thread != me && call.messageId == messageId && call.observer == observer;
        });
    });
}

void MsgFrontend::showHeader(const BemHeader& header, bool withPayload)
{
    const HeaderWatch watch = beginWatchCall();
    if (!watch)
        return;
    // Ends the call from a destructor, so that an exception from the watch does not leave an entry
    // that removals would wait on forever.
    struct End {
        MsgFrontend& frontend;
        ~End() { frontend.endCall(kWatchId, &frontend); }
    } end { *this };
    watch(header, withPayload);
}

std::size_t MsgFrontend::observerCount(int messageId)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_observers.find(messageId);
    return found == m_observers.end() ? 0 : found->second.size();
}

int MsgFrontend::send(const ByteZoz* message)
{
    if (m_stream == nullptr)
        return QVN_ERR_NO_OBJECT;
    return m_stream->write(message);
}

void MsgFrontend::onBemResponse(ByteZoz* message)
{
    BemHeader header {};
    const int headerResult = bem_decodeResponseHeader(message, &header);
    // That model answers with sequence 0 where 1 is meant. The message is a view on the link's
    // received bytes, which are never written, so the mended reply is a copy.
    std::vector<std::uint8_t> mended;
    ByteZoz mendedMessage {};
    if (headerResult == 0 && header.modelId == kZeroSequenceModel && header.sequence == 0 && message->length > 3) {
        mended.assign(message->data, message->data + message->length);
        mended[3] = 1;
        byteZozInitView(&mendedMessage, mended.data(), mended.size());
        mendedMessage.stamp = message->stamp;
        message = &mendedMessage;
    }
    if (headerResult == 0)
        showHeader(header, byteZozBytesPresent(message) > kBemResponseHeaderSize);
    if (headerResult == 0) {
        // A transfer request goes on to the registered observers as well, even if its decoding
        // failed; start and end messages stop here.
        switch (header.messageId) {
        case kMdtRequestId:
            onRequestTransfer(message);
            break;
        case kMdtStartId:
            onStartOfTransfer(message);
            return;
        case kMdtEndId:
            onEndOfTransfer(message);
            return;
        default:
            break;
        }
    }
    // Without a readable header the id is unknown, so nobody can be told.
    if (headerResult != 0)
        return;
    const int id = static_cast<int>(header.messageId);
    // Works on a copy of the list, because an observer may change the original during its call.
    // One registered meanwhile first hears the next message.
    std::vector<IStreamObserver_s*> observers;
    {
        std::lock_guard lock(m_mutex);
        const auto found = m_observers.find(id);
        if (found == m_observers.end())
            return;
        observers = found->second;
    }
    for (auto* o : observers) {
        // One unregistered meanwhile (by an earlier observer, or on another thread) is not called.
        if (!beginCall(id, o))
            continue;
        struct End {
            MsgFrontend& frontend;
            int id;
            IStreamObserver_s* observer;
            ~End() { frontend.endCall(id, observer); }
        } end { *this, id, o };
        o->onBemResponse(message);
    }
}

// Data blocks pass by the header watch and the registered observers; m_mdt gets the block or the
// decode error.
void MsgFrontend::onC0Message(ByteZoz* message)
{
    auto block = std::make_unique<MdtDataBlock>();
    const int code = bem_decodeMdtDataBlock(message, block.get());
    if (code != 0)
        m_mdt.notifyError(code);
    else
        m_mdt.addDataBlock(*block);
}

// Tells m_mdt just that a request came; the message itself reaches the observers of its id through
// onBemResponse.
void MsgFrontend::onRequestTransfer(const ByteZoz* message)
{
    auto result = std::make_unique<MdtRequestResult>();
    const int code = bem_decodeMdtRequest(message, result.get());
    if (code != 0) {
        m_mdt.notifyError(code);
        return;
    }
    stampReceived(result->head);
    m_mdt.notifyTransferRequested();
}

// m_mdt gets the start after it has been decoded and stamped; a failed decode is reported and
// starts nothing.
void MsgFrontend::onStartOfTransfer(const ByteZoz* message)
{
    auto result = std::make_unique<MdtStartResult>();
    const int code = bem_decodeMdtStart(message, result.get());
    if (code != 0) {
        m_mdt.notifyError(code);
        return;
    }
    stampReceived(result->head);
    m_mdt.startTransfer(*result);
}

// The counterpart of onStartOfTransfer: a failed decode is reported to m_mdt without a call to
// endTransfer.
void MsgFrontend::onEndOfTransfer(const ByteZoz* message)
{
    auto result = std::make_unique<MdtEndResult>();
    const int code = bem_decodeMdtEnd(message, result.get());
    if (code != 0) {
        m_mdt.notifyError(code);
        return;
    }
    stampReceived(result->head);
    m_mdt.endTransfer(*result);
}

} // namespace QCCompLib
