#pragma once
#include "common/observers/ObserverList.h"
#include "runtime/protocol/TrafficInterfaces.h"
#include "runtime/protocol/binders/MediumBinder.h"
#include "runtime/protocol/streams/IStreamObserver_s.h"

#include <functional>
#include <type_traits>
#include <vector>

namespace QCCompLib {

class INMEA2kObserver_s;

// The NMEA 2000 front end of a link: decodes the NMEA 2000 messages its stream delivers for its
// observers, and sends NMEA 2000 messages through whatever medium its link mode writes to.
// Observers are called by the walk policy of CommonLib::ObserverList, under no lock of the front
// end: from inside its call an observer may add or remove observers, send, or call anything else
// of the runtime, and once removeObserver has returned it is not called again.
class N2kFrontend : public StreamObserver, public INMEA2k {
public:
    // Binds the front end to the medium (a serialiser, or a stream that frames for itself). A
    // stream medium also gets the front end as one of its stream observers until destruction.
    template <typename Medium> explicit N2kFrontend(Medium* medium)
    {
        auto* binder = new MediumBinder<Medium>(medium);
        m_send = binder->send;
        m_attach = binder->attach;
        m_detach = binder->detach;
        m_release = [binder] { delete binder; };
        if constexpr (std::is_base_of_v<Stream, Medium>)
            m_attach(this);
    }
    ~N2kFrontend() override;
    N2kFrontend(const N2kFrontend&) = delete;
    N2kFrontend& operator=(const N2kFrontend&) = delete;

    void onN2kMessage(ByteZoz* message) override;

    // Adding an observer twice keeps one registration. Each answers 0.
    int addObserver(INMEA2kObserver_s* observer) override;
    int clearObservers() override;
    int removeObserver(INMEA2kObserver_s* observer) override;
    // A copy of the list, in registration order (a mode switch carries them to the new link).
    std::vector<INMEA2kObserver_s*> observers();
    // 0, the builder's code (QVN_ERR_N2K_SEND_TOO_LONG over 224 data bytes, also told to every
    // observer on this thread), or what the medium answered.
    int send(std::uint8_t priority, std::uint32_t pgn, std::uint8_t destination, std::uint32_t length,
        const std::uint8_t* data) override;

private:
    std::function<int(const ByteZoz*)> m_send;
    std::function<void()> m_release;
    std::function<bool(IStreamObserver_s*)> m_attach;
    std::function<bool(IStreamObserver_s*)> m_detach;
    CommonLib::ObserverList<INMEA2kObserver_s> m_observers;
};

} // namespace QCCompLib
