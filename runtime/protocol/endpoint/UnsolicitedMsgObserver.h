#pragma once
#include "runtime/protocol/streams/IStreamObserver_s.h"

#include <cstdint>

namespace QCCompLib {

class UnsolicitedObserverRegistry;

// Registered with a message front end under one unsolicited report id: decodes each report of
// that id and hands the record (or the decoder's error) to the end point's registry. A report
// that another device on the bus sent in this end point's device's name is dropped.
template <int MessageId> class UnsolicitedMsgObserver : public StreamObserver {
public:
    static constexpr int kMessageId = MessageId;

    explicit UnsolicitedMsgObserver(UnsolicitedObserverRegistry* registry)
        : m_registry(registry)
    {
    }

    void onC0Message(ByteZoz* message) override { handle(message); }
    void onBemResponse(ByteZoz* message) override { handle(message); }

private:
    void handle(ByteZoz* message);

    UnsolicitedObserverRegistry* m_registry;
};

// The report ids, in the end point's order.
using StartupStatusObserver = UnsolicitedMsgObserver<0xA0F0>;
using ErrorReportObserver = UnsolicitedMsgObserver<0xA0F1>;
using SystemStatusObserver = UnsolicitedMsgObserver<0xA0F2>;
using AnlgSampleObserver = UnsolicitedMsgObserver<0xA0F3>;
using NegativeAckObserver = UnsolicitedMsgObserver<0xA0F4>;
using DebugU32Observer = UnsolicitedMsgObserver<0xA201>;
using DebugS32Observer = UnsolicitedMsgObserver<0xA202>;
using DebugS64Observer = UnsolicitedMsgObserver<0xA204>;
using ConfirmSoftwareResetObserver = UnsolicitedMsgObserver<0xA5F0>;
using EraseFlashV2Observer = UnsolicitedMsgObserver<0xA7F0>;

extern template class UnsolicitedMsgObserver<0xA0F0>;
extern template class UnsolicitedMsgObserver<0xA0F1>;
extern template class UnsolicitedMsgObserver<0xA0F2>;
extern template class UnsolicitedMsgObserver<0xA0F3>;
extern template class UnsolicitedMsgObserver<0xA0F4>;
extern template class UnsolicitedMsgObserver<0xA201>;
extern template class UnsolicitedMsgObserver<0xA202>;
extern template class UnsolicitedMsgObserver<0xA204>;
extern template class UnsolicitedMsgObserver<0xA5F0>;
extern template class UnsolicitedMsgObserver<0xA7F0>;

} // namespace QCCompLib
