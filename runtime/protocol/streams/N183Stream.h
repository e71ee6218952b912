#pragma once
#include "runtime/protocol/TrafficInterfaces.h"
#include "runtime/protocol/streams/INMEA183Observer.h"
#include "runtime/protocol/streams/Stream.h"
#include "runtime/protocol/streams/TypedObserverList.h"

namespace QCCompLib {

// The stream of an NMEA 0183 link. Ordinary sentences go to the program's NMEA 0183
// observers as text; BST messages inside the proprietary BST sentence go to the front ends.
class N183Stream : public Stream, public StreamObserver, public INMEA183 {
public:
    using Stream::addObserver;
    using Stream::removeObserver;
    using Stream::Stream;

    int addObserver(INMEA183Observer* observer) override { return m_sentenceObservers.add(observer); }
    int clearObservers() override { return m_sentenceObservers.clear(); }
    int removeObserver(INMEA183Observer* observer) override { return m_sentenceObservers.remove(observer); }
    // A whole sentence without checksum part and line end; the serialiser adds them.
    int send(const char* sentence) override;

    void onMessage(ByteZoz* message, std::uint8_t kind) override;
    void onError(int code) override;
    void onRaw(const ByteZoz* view) override;

private:
    void onBstSentence(const ByteZoz* container);

    TypedObserverList<INMEA183Observer> m_sentenceObservers;
};

} // namespace QCCompLib
