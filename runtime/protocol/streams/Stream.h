#pragma once
#include "common/observers/ObserverList.h"
#include "common/support/ByteZoz.h"
#include "runtime/protocol/streams/IStreamObserver_s.h"

#include <cstdint>

namespace CommonLib {
class ISerialiser;
}

namespace QCCompLib {

class Encrypt;

// The glue of a link mode. It owns no bytes: it writes outgoing messages through the link's
// serialiser, receives what the link's deserialiser finds (through a DeserialiserObserver),
// and passes received messages to the message front ends (stream observers) and, in the
// concrete streams, to the program's typed observers.
class Stream {
public:
    // Neither the serialiser nor the link's encryptor holder (which may be null) is owned.
    Stream(CommonLib::ISerialiser* serialiser, Encrypt* encrypt)
        : m_serialiser(serialiser)
        , m_encrypt(encrypt)
    {
    }
    virtual ~Stream() = default;
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    // false when the observer is already registered (or is none).
    virtual bool addObserver(IStreamObserver_s* observer) { return m_streamObservers.add(observer) == 0; }
    // Removes every occurrence; true.
    virtual bool removeObserver(IStreamObserver_s* observer);
    virtual int write(const ByteZoz* message);
    // A received message with its kind (MessageKind_e).
    virtual void onMessage(ByteZoz* /*message*/, std::uint8_t /*kind*/) { }
    // A framing error.
    virtual void onError(int /*code*/) { }
    // Received bytes as they arrived.
    virtual void onRaw(const ByteZoz* /*view*/) { }

protected:
    // By the walk policy of CommonLib::ObserverList: an observer may add or remove stream
    // observers from inside its call.
    template <typename F> void forEachStreamObserver(F&& f) { m_streamObservers.forEach(std::forward<F>(f)); }

    // A BEM response to every stream observer, deciphered as DecipheredResponse says.
    void deliverBemResponse(ByteZoz* message);
    // The message carried inside an NMEA 2000 message (0x93) of the maker's proprietary PGN: a
    // BEM response or a 0xC0 block goes to the stream observers, anything else is ignored.
    void deliverCarriedMessage(const ByteZoz* n2kMessage);

    CommonLib::ISerialiser* m_serialiser;
    Encrypt* m_encrypt;

private:
    CommonLib::ObserverList<IStreamObserver_s> m_streamObservers;
};

// A received BEM response as the front ends should see it: a bootloader codec response is
// deciphered while the link has a cipher. The cipher works on a copy of the bytes, since it may
// replace the block it is given and received bytes live in fixed buffers.
class DecipheredResponse {
public:
    DecipheredResponse(Encrypt* encrypt, ByteZoz* message);
    ~DecipheredResponse();
    DecipheredResponse(const DecipheredResponse&) = delete;
    DecipheredResponse& operator=(const DecipheredResponse&) = delete;

    ByteZoz* get() { return m_message; }

private:
    ByteZoz* m_message;
    ByteZoz m_copy {};
};

// The BST message that a 0x93 message of the maker's PGN carries from byte 15 on, as a view
// with the outer message's stamp. Only valid when bst_isWrappedForN2k holds.
ByteZoz carriedMessageView(const ByteZoz* n2kMessage);

// Who sent what is being delivered on this thread: kNotCarried while a message that came
// straight from the link's own device is delivered, else the NMEA 2000 source address of the
// message whose carried BST message is delivered. Observers use it to keep another device on
// the bus from answering or reporting in the attached device's name.
constexpr int kNotCarried = -1;
int carriedSenderOfDelivery();

// Marks the deliveries made on this thread during its lifetime as carried from source.
class CarriedDeliveryScope {
public:
    explicit CarriedDeliveryScope(std::uint8_t source);
    ~CarriedDeliveryScope();
    CarriedDeliveryScope(const CarriedDeliveryScope&) = delete;
    CarriedDeliveryScope& operator=(const CarriedDeliveryScope&) = delete;

private:
    int m_previous;
};

} // namespace QCCompLib
