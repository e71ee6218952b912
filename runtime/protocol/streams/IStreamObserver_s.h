#pragma once

struct ByteZoz;

namespace QCCompLib {

// The message front ends: what a stream passes on of the messages it receives, sorted by
// kind. Buffers belong to the stream and are valid only during the call.
class IStreamObserver_s {
public:
    virtual ~IStreamObserver_s() = default;
    // An NMEA 2000 message received (BST form 0x93).
    virtual void onN2kMessage(ByteZoz* message) = 0;
    // An extended NMEA 2000 message (BST form 0xD0); only IP links carry them.
    virtual void onN2kExtendedMessage(ByteZoz* message) = 0;
    // A BST message with id 0xC0 (mass data transfer block).
    virtual void onC0Message(ByteZoz* message) = 0;
    virtual void onBemResponse(ByteZoz* message) = 0;
    // An outgoing message that could not be framed for its link.
    virtual void onError(int code) = 0;
};

// Does nothing on every notification; front ends override what they need.
class StreamObserver : public IStreamObserver_s {
public:
    void onN2kMessage(ByteZoz*) override { }
    void onN2kExtendedMessage(ByteZoz*) override { }
    void onC0Message(ByteZoz*) override { }
    void onBemResponse(ByteZoz*) override { }
    void onError(int) override { }
};

} // namespace QCCompLib
