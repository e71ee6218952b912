#pragma once
#include "runtime/protocol/TrafficInterfaces.h"
#include "runtime/protocol/streams/INMEA183Observer.h"
#include "runtime/protocol/streams/Stream.h"
#include "runtime/protocol/streams/TypedObserverList.h"

namespace QCCompLib {

// The stream of a device behind the serial gateway: messages to it travel wrapped in NMEA 2000
// send requests to its address; of what arrives, only BST messages that the device sent
// wrapped in NMEA 2000 are passed on.
class RemoteStream : public Stream, public StreamObserver, public INMEA183 {
public:
    RemoteStream(CommonLib::ISerialiser* serialiser, Encrypt* encrypt, std::uint8_t remoteAddress)
        : Stream(serialiser, encrypt)
        , m_remoteAddress(remoteAddress)
    {
    }
    using Stream::addObserver;
    using Stream::removeObserver;

    // Wraps the message for the remote address. When it cannot be wrapped (QVN_ERR_N2K_FORM_LENGTH too long,
    // QVN_ERR_BUFFER_DID_NOT_FIT no room) the stream observers hear of it and the code is returned; otherwise the
    // serialiser's result.
    int write(const ByteZoz* message) override;

    int addObserver(INMEA183Observer* observer) override { return m_sentenceObservers.add(observer); }
    int clearObservers() override { return m_sentenceObservers.clear(); }
    int removeObserver(INMEA183Observer* observer) override { return m_sentenceObservers.remove(observer); }
    // The text's bytes, as they are, through write; its result.
    int send(const char* sentence) override;

    void onMessage(ByteZoz* message, std::uint8_t kind) override;
    void onError(int code) override;

    std::uint8_t remoteAddress() const { return m_remoteAddress; }

private:
    const std::uint8_t m_remoteAddress;
    TypedObserverList<INMEA183Observer> m_sentenceObservers;
};

} // namespace QCCompLib
