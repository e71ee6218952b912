/*
 * Holds the parts of one link together and passes the program's calls on to them. Received bytes
 * go through the deserialiser and its observer to the stream, which tells the front ends
 * registered on it; what is sent leaves through the serialiser to the port writer. Typed calls
 * look for the wanted interface on the stream, while NMEA 2000 and MDT calls go to a front end. A
 * mode must set the deserialiser before attach and the stream before either front end, because
 * those steps use them unchecked.
 */
#include "runtime/protocol/modes/Protocol.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/TrafficInterfaces.h"
#include "runtime/protocol/ports/IDevice_s.h"
#include "runtime/protocol/frontends/MsgFrontend.h"
#include "runtime/protocol/frontends/N2kFrontend.h"
#include "runtime/protocol/modes/ILinkHost.h"
#include "runtime/protocol/streams/DeserialiserObserver.h"
#include "runtime/protocol/framing/IDeserialiser.h"
#include "runtime/protocol/framing/ISerialiser.h"
#include "runtime/protocol/streams/SerialiserObserver.h"
#include "runtime/protocol/streams/Stream.h"

namespace QCCompLib {

namespace {

constexpr int kNoTarget = QVN_ERR_NO_OBJECT;
constexpr int kNoFrontend = QVN_ERR_NO_FRONTEND;

} // namespace

std::shared_ptr<MsgFrontend> sharedMsgFrontend(const std::shared_ptr<Protocol>& link)
{
    if (link == nullptr || link->getMsgFrontend() == nullptr)
        return nullptr;
    // The aliasing constructor shares the link's reference count but points at the front end. The
    // front end is still deleted only by the link that owns it.
    return std::shared_ptr<MsgFrontend>(link, link->getMsgFrontend());
}

std::shared_ptr<N2kFrontend> sharedN2kFrontend(const std::shared_ptr<Protocol>& link)
{
    if (link == nullptr || link->getN2kFrontend() == nullptr)
        return nullptr;
    return std::shared_ptr<N2kFrontend>(link, link->getN2kFrontend());
}

Protocol::Protocol() = default;

Protocol::~Protocol()
{
    // The stream lists a front end by raw pointer, so it must leave the list before it is
    // destroyed. m_stream needs no check, since setN2kFrontend has already used it.
    if (m_n2kFrontend != nullptr) {
        m_stream->removeObserver(m_n2kFrontend.get());
        m_n2kFrontend.reset();
    }
    if (m_msgFrontend != nullptr) {
        m_stream->removeObserver(m_msgFrontend.get());
        m_msgFrontend.reset();
    }
    // Comes before the resets below: it still needs the deserialiser and serialiser, and the
    // deserialiser observer was built on a raw pointer to the stream.
    unhookFromLink();
    // The serial modes build their stream on a raw serialiser pointer, so the stream goes before
    // the serialiser.
    m_stream.reset();
    m_deserialiser.reset();
    m_serialiser.reset();
    m_portWriter.reset();
}

int Protocol::openPortAlt(ILinkHost* host, const char* value, std::uint16_t number)
{
    // Acts on the connection's own port, whereas connectPort and disconnectPort look one up by
    // address.
    const auto port = host != nullptr ? host->getDevice() : nullptr;
    return port != nullptr ? port->openServer(value, number) : kNoTarget;
}

int Protocol::connectPort(ILinkHost* host, const char* address, std::uint16_t port)
{
    // A null address never reaches the lookup and gets the same answer as an address with no port.
    const auto device = host != nullptr && address != nullptr ? host->findPort(address) : nullptr;
    return device != nullptr ? device->openClient(address, port) : kNoTarget;
}

int Protocol::disconnectPort(ILinkHost* host, const char* address)
{
    const auto device = host != nullptr && address != nullptr ? host->findPort(address) : nullptr;
    // There is no isOpen test here, unlike Serial::closePort, so for a port already closed the
    // caller gets the device's own answer.
    return device != nullptr ? device->close() : kNoTarget;
}

std::string Protocol::portText(ILinkHost* host, std::uint8_t selector)
{
    const auto port = host != nullptr ? host->getDevice() : nullptr;
    return port != nullptr ? port->infoText(selector) : std::string();
}

// Registers the port writer but does not create it, so an override has to call replacePortWriter
// before calling this. With no writer the link is hooked up for receiving only.
void Protocol::attach(ILinkHost* /*host*/, const std::string& /*name*/)
{
    // The old observer has to leave first, or a second attach would leave the deserialiser with a
    // pointer to a freed object.
    if (m_deserialiserObserver != nullptr) {
        m_deserialiser->removeObserver(m_deserialiserObserver.get());
        m_deserialiserObserver.reset();
    }
    m_deserialiserObserver = std::make_shared<DeserialiserObserver>(m_stream.get());
    m_deserialiser->addObserver(m_deserialiserObserver.get());
    if (m_portWriter != nullptr)
        m_serialiser->addObserver(m_portWriter.get());
}

// The new writer gets nothing yet: it joins the serialiser in Protocol::attach.
void Protocol::replacePortWriter(const std::shared_ptr<IDevice_s>& port)
{
    // The serialiser holds a raw pointer, so the old writer must come off before the assignment
    // below can free it.
    if (m_portWriter != nullptr)
        m_serialiser->removeObserver(m_portWriter.get());
    m_portWriter = std::make_shared<SerialiserObserver>(port);
}

// Keeps m_portWriter itself, which the caller then releases. After Serial::detach both pointers
// are null, so the destructor's call does nothing more.
void Protocol::unhookFromLink()
{
    if (m_deserialiserObserver != nullptr) {
        m_deserialiser->removeObserver(m_deserialiserObserver.get());
        m_deserialiserObserver.reset();
    }
    if (m_portWriter != nullptr)
        m_serialiser->removeObserver(m_portWriter.get());
}

void Protocol::setSerialiser(std::unique_ptr<CommonLib::ISerialiser> serialiser)
{
    m_serialiser = std::move(serialiser);
}

void Protocol::setDeserialiser(std::unique_ptr<CommonLib::IDeserialiser> deserialiser)
{
    m_deserialiser = std::move(deserialiser);
}

void Protocol::setStream(std::unique_ptr<Stream> stream)
{
    m_stream = std::move(stream);
}

// Needs setStream to have run, because the front end is registered at once. Ownership is taken
// first, so the raw pointer given to the stream is the one the destructor later removes.
void Protocol::setN2kFrontend(std::unique_ptr<N2kFrontend> frontend)
{
    m_n2kFrontend = std::move(frontend);
    m_stream->addObserver(m_n2kFrontend.get());
}

void Protocol::setMsgFrontend(std::unique_ptr<MsgFrontend> frontend)
{
    m_msgFrontend = std::move(frontend);
    m_stream->addObserver(m_msgFrontend.get());
}

// Casts sideways from Stream to an interface the concrete stream may also implement. The result is
// null when it does not, or when there is no stream. On a RawAsciiStream, for example, IRawAscii
// is found but IN2kAscii is not, so sendN2kAscii answers kNoTarget.
template <typename Typed> Typed* Protocol::typedStream() const
{
    return dynamic_cast<Typed*>(m_stream.get());
}

int Protocol::addNMEA183Observer(INMEA183Observer* observer)
{
    auto* typed = typedStream<INMEA183>();
    return typed != nullptr ? typed->addObserver(observer) : kNoTarget;
}

int Protocol::removeNMEA183Observer(INMEA183Observer* observer)
{
    auto* typed = typedStream<INMEA183>();
    return typed != nullptr ? typed->removeObserver(observer) : kNoTarget;
}

int Protocol::clearNMEA183Observers()
{
    auto* typed = typedStream<INMEA183>();
    return typed != nullptr ? typed->clearObservers() : kNoTarget;
}

int Protocol::sendNMEA183(const char* sentence)
{
    auto* typed = typedStream<INMEA183>();
    return typed != nullptr ? typed->send(sentence) : kNoTarget;
}

int Protocol::addBSTObserver(IBstObserver* observer)
{
    auto* typed = typedStream<IBST>();
    return typed != nullptr ? typed->addObserver(observer) : kNoTarget;
}

int Protocol::removeBSTObserver(IBstObserver* observer)
{
    auto* typed = typedStream<IBST>();
    return typed != nullptr ? typed->removeObserver(observer) : kNoTarget;
}

int Protocol::clearBSTObservers()
{
    auto* typed = typedStream<IBST>();
    return typed != nullptr ? typed->clearObservers() : kNoTarget;
}

int Protocol::sendBST(std::uint8_t bstId, std::uint8_t length, const std::uint8_t* data)
{
    auto* typed = typedStream<IBST>();
    return typed != nullptr ? typed->send(bstId, length, data) : kNoTarget;
}

// The call through IRawAscii reaches the list of program observers, not the stream's own list,
// where the front ends are registered.
int Protocol::addRawAsciiObserver(IBstObserver* observer)
{
    auto* typed = typedStream<IRawAscii>();
    return typed != nullptr ? typed->addObserver(observer) : kNoTarget;
}

int Protocol::removeRawAsciiObserver(IBstObserver* observer)
{
    auto* typed = typedStream<IRawAscii>();
    return typed != nullptr ? typed->removeObserver(observer) : kNoTarget;
}

int Protocol::clearRawAsciiObservers()
{
    auto* typed = typedStream<IRawAscii>();
    return typed != nullptr ? typed->clearObservers() : kNoTarget;
}

// The stream formats the frame into a text line. A null message is answered with
// QVN_ERR_NO_OBJECT, the same code as for a stream of another kind.
int Protocol::sendRawAscii(std::shared_ptr<CanFrameRecord> message)
{
    auto* typed = typedStream<IRawAscii>();
    return typed != nullptr ? typed->sendMessage(std::move(message)) : kNoTarget;
}

// Skips the formatting of sendRawAscii: the stream writes the record as given.
int Protocol::sendRawAsciiRecord(ByteZoz record)
{
    auto* typed = typedStream<IRawAscii>();
    return typed != nullptr ? typed->sendRecord(record) : kNoTarget;
}

int Protocol::addN2kAsciiObserver(IBstObserver* observer)
{
    auto* typed = typedStream<IN2kAscii>();
    return typed != nullptr ? typed->addObserver(observer) : kNoTarget;
}

int Protocol::removeN2kAsciiObserver(IBstObserver* observer)
{
    auto* typed = typedStream<IN2kAscii>();
    return typed != nullptr ? typed->removeObserver(observer) : kNoTarget;
}

int Protocol::clearN2kAsciiObservers()
{
    auto* typed = typedStream<IN2kAscii>();
    return typed != nullptr ? typed->clearObservers() : kNoTarget;
}

int Protocol::sendN2kAscii(ByteZoz record)
{
    auto* typed = typedStream<IN2kAscii>();
    return typed != nullptr ? typed->sendRecord(record) : kNoTarget;
}

// The front end keeps these observers and the link owns the front end, so a registration lasts no
// longer than the link.
int Protocol::addNMEA2kObserver(INMEA2kObserver_s* observer)
{
    return m_n2kFrontend != nullptr ? m_n2kFrontend->addObserver(observer) : kNoFrontend;
}

int Protocol::removeNMEA2kObserver(INMEA2kObserver_s* observer)
{
    return m_n2kFrontend != nullptr ? m_n2kFrontend->removeObserver(observer) : kNoFrontend;
}

int Protocol::clearNMEA2kObservers()
{
    return m_n2kFrontend != nullptr ? m_n2kFrontend->clearObservers() : kNoFrontend;
}

// Does not depend on the stream's kind, so the same call serves the BST and the NMEA 0183 modes,
// which both set this front end.
int Protocol::sendNMEA2k(
    std::uint8_t priority, std::uint32_t pgn, std::uint8_t destination, std::uint32_t length, const std::uint8_t* data)
{
    return m_n2kFrontend != nullptr ? m_n2kFrontend->send(priority, pgn, destination, length, data) : kNoFrontend;
}

int Protocol::addMDTObserver(IMDTObserver* observer)
{
    return m_msgFrontend != nullptr ? m_msgFrontend->addMDTObserver(observer) : kNoFrontend;
}

int Protocol::removeMDTObserver(IMDTObserver* observer)
{
    return m_msgFrontend != nullptr ? m_msgFrontend->removeMDTObserver(observer) : kNoFrontend;
}

int Protocol::clearMDTObservers()
{
    return m_msgFrontend != nullptr ? m_msgFrontend->clearMDTObservers() : kNoFrontend;
}

} // namespace QCCompLib
