#pragma once
#include "runtime/protocol/TrafficInterfaces.h"
#include "runtime/protocol/streams/IBstObserver.h"
#include "runtime/protocol/streams/Stream.h"
#include "runtime/protocol/streams/TypedObserverList.h"

namespace QCCompLib {

// The streams of the text-line links. Every received message, whatever its kind, goes to the
// program's observers' message operation; the front ends get nothing from these links.

class N2kAsciiStream : public Stream, public StreamObserver, public IN2kAscii {
public:
    using Stream::addObserver;
    using Stream::removeObserver;
    using Stream::Stream;

    int addObserver(IBstObserver* observer) override { return m_observers.add(observer); }
    int clearObservers() override { return m_observers.clear(); }
    int removeObserver(IBstObserver* observer) override { return m_observers.remove(observer); }
    int sendRecord(ByteZoz record) override { return Stream::write(&record); }

    void onMessage(ByteZoz* message, std::uint8_t kind) override;

private:
    TypedObserverList<IBstObserver> m_observers;
};

class RawAsciiStream : public Stream, public StreamObserver, public IRawAscii {
public:
    static constexpr std::size_t kLineCapacity = 256;

    using Stream::addObserver;
    using Stream::removeObserver;
    using Stream::Stream;

    int addObserver(IBstObserver* observer) override { return m_observers.add(observer); }
    int clearObservers() override { return m_observers.clear(); }
    int removeObserver(IBstObserver* observer) override { return m_observers.remove(observer); }
    int sendRecord(ByteZoz record) override { return Stream::write(&record); }
    int sendMessage(std::shared_ptr<CanFrameRecord> frame) override { return sendFrame(std::move(frame)); }
    // The frame's RAW ASCII line through the link; the formatting error when it has none.
    int sendFrame(std::shared_ptr<CanFrameRecord> frame);

    void onMessage(ByteZoz* message, std::uint8_t kind) override;

private:
    TypedObserverList<IBstObserver> m_observers;
};

} // namespace QCCompLib
