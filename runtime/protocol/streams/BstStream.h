#pragma once
#include "runtime/protocol/TrafficInterfaces.h"
#include "runtime/protocol/streams/IBstObserver.h"
#include "runtime/protocol/streams/Stream.h"
#include "runtime/protocol/streams/TypedObserverList.h"

namespace QCCompLib {

// The stream of a BST link to the gateway itself: received messages are sorted by kind for the
// front ends and all of them go to the program's BST observers.
class BstStream : public Stream, public StreamObserver, public IBST {
public:
    using Stream::addObserver;
    using Stream::removeObserver;
    using Stream::Stream;

    int addObserver(IBstObserver* observer) override { return m_bstObservers.add(observer); }
    int clearObservers() override { return m_bstObservers.clear(); }
    int removeObserver(IBstObserver* observer) override { return m_bstObservers.remove(observer); }
    // Sends [id][payload length][payload].
    int send(std::uint8_t bstId, std::uint8_t payloadLength, const void* payload) override;

    void onMessage(ByteZoz* message, std::uint8_t kind) override;
    void onError(int code) override;

protected:
    TypedObserverList<IBstObserver> m_bstObservers;
};

// Builds [id][length][payload] in storage of at least length + 2 bytes.
ByteZoz bstMessage(std::uint8_t* storage, std::uint8_t bstId, std::uint8_t payloadLength, const void* payload);

} // namespace QCCompLib
