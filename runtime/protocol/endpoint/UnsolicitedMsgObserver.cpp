/*
 * Turns unsolicited report messages into typed records for an end point's registry. handle() first
 * asks the registry whether the sender is acceptable, then picks the decoder and the notification
 * by the template's message id at compile time. A decoded record is stamped with the clock, passed
 * to the registry and followed by touch(); a failure on the way ends in notifyError alone. Records
 * live on this stack, so they last no longer than the notification.
 */
#include "runtime/protocol/endpoint/UnsolicitedMsgObserver.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/endpoint/UnsolicitedObserverRegistry.h"
#include "runtime/protocol/streams/Stream.h"

#include <chrono>

namespace QCCompLib {

namespace {

// The process's millisecond clock at decoding time. Not clock(): on this platform that counts
// processor time, not time passed.
std::uint32_t clockMs()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Narrowing to 32 bits makes the value wrap after 2^32 ms, about 49.7 days, so two readings
    // can only be compared by unsigned subtraction.
    return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// Overload resolution prefers this non-template for a bare BemResult; the template below needs a
// record with a head member.
BemResult& headOf(BemResult& record)
{
    return record;
}

template <typename Record> BemResult& headOf(Record& record)
{
    return record.head;
}

// Decodes a report into a record on the stack and passes it on.
template <typename Record, typename Decode, typename Notify>
void decodeAndNotify(UnsolicitedObserverRegistry& registry, const ByteZoz* message, Decode decode, Notify notify)
{
    Record record {};
    const int rc = decode(message, &record);
    if (rc != 0) {
        // A message that cannot be decoded reaches the observers as a code only and skips touch(),
        // so it does not count as activity.
        registry.notifyError(rc);
        return;
    }
    BemResult& head = headOf(record);
    head.responseTime = clockMs();
    head.elapsedMs = 0xFFFFFFFFu;
    (registry.*notify)(&record);
    registry.touch();
}

void handleDebugReport(UnsolicitedObserverRegistry& registry, const ByteZoz* message)
{
    DebugValueReport report {};
    // The record needs its text buffer before decoding starts. It is released below after either
    // decoding result, so an observer that wants to keep the text must copy it during the call.
    if (byteZozAlloc(&report.text, kDebugTextCapacity) != 0) {
        registry.notifyError(QVN_ERR_BUFFER_NONE_OR_FULL);
        return;
    }
    const int rc = bem_decodeDebugValue(message, &report);
    if (rc != 0) {
        registry.notifyError(rc);
    } else {
        report.head.responseTime = clockMs();
        report.head.elapsedMs = report.head.responseTime;
        registry.notifyDebugValue(&report);
        registry.touch();
    }
    byteZozFree(&report.text);
}

} // namespace

template <int MessageId> void UnsolicitedMsgObserver<MessageId>::handle(ByteZoz* message)
{
    // Checked before decoding, so a rejected sender's message causes neither a report nor a
    // decoding error.
    if (!m_registry->acceptsSender(carriedSenderOfDelivery()))
        return;
    UnsolicitedObserverRegistry& r = *m_registry;
    using R = UnsolicitedObserverRegistry;
    // Ids without a branch of their own, here 0xA201, 0xA202 and 0xA204, end in handleDebugReport.
    // A new id with another layout needs its own branch, or it would be decoded as a debug value.
    if constexpr (MessageId == 0xA0F0)
        decodeAndNotify<StartupStatusReport>(r, message, bem_decodeStartupStatus, &R::notifyStartupStatus);
    else if constexpr (MessageId == 0xA0F1)
        decodeAndNotify<ErrorReport>(r, message, bem_decodeErrorReport, &R::notifyErrorReport);
    else if constexpr (MessageId == 0xA0F2)
        decodeAndNotify<SystemStatusReport>(r, message, bem_decodeSystemStatus, &R::notifySystemStatus);
    else if constexpr (MessageId == 0xA0F3)
        decodeAndNotify<PortBaudRateResult>(r, message, bem_decodePortBaudRate, &R::notifyAnlgSample);
    else if constexpr (MessageId == 0xA0F4)
        decodeAndNotify<NegativeAckReport>(r, message, bem_decodeNegativeAck, &R::notifyNegativeAck);
    else if constexpr (MessageId == 0xA5F0)
        decodeAndNotify<BemResult>(r, message, bem_decodeHeaderOnly, &R::notifyBootConfirmSoftwareReset);
    else if constexpr (MessageId == 0xA7F0)
        decodeAndNotify<EraseReport>(r, message, bem_decodeEraseReport, &R::notifyBootEraseFlashV2Status);
    else
        handleDebugReport(r, message);
}

// handle() is defined only in this file and the header declares these instantiations extern, so an
// id listed there but not here fails at link time.
template class UnsolicitedMsgObserver<0xA0F0>;
template class UnsolicitedMsgObserver<0xA0F1>;
template class UnsolicitedMsgObserver<0xA0F2>;
template class UnsolicitedMsgObserver<0xA0F3>;
template class UnsolicitedMsgObserver<0xA0F4>;
template class UnsolicitedMsgObserver<0xA201>;
template class UnsolicitedMsgObserver<0xA202>;
template class UnsolicitedMsgObserver<0xA204>;
template class UnsolicitedMsgObserver<0xA5F0>;
template class UnsolicitedMsgObserver<0xA7F0>;

} // namespace QCCompLib
