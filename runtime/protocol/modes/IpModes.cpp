/*
 * Builds the three kinds of IP link and connects them to their device's port. Each constructor
 * makes a matching serialiser, deserialiser and stream, then puts the message front end on the
 * stream and the NMEA 2000 front end on the serialiser. On an IP connection, attach and detach add
 * and remove the observer that carries the port's received bytes to the connection.
 */
#include "runtime/protocol/modes/IpModes.h"

#include "runtime/protocol/ports/IDevice_s.h"
#include "runtime/protocol/framing/ascii/AsciiFraming.h"
#include "runtime/protocol/framing/ip/IPDeserialiser.h"
#include "runtime/protocol/framing/ip/IPSerialiser.h"
#include "runtime/protocol/frontends/MsgFrontend.h"
#include "runtime/protocol/frontends/N2kFrontend.h"
#include "runtime/protocol/modes/ILinkHost.h"
#include "runtime/protocol/streams/AsciiStreams.h"
#include "runtime/protocol/streams/IPStream.h"

namespace QCCompLib {

void IpLink::attach(ILinkHost* host, const std::string& name)
{
    if (host != nullptr && host->isIpConnection()) {
        const auto port = host->findPort(name);
        if (port != nullptr) {
            replacePortWriter(port);
            // Attaching again must not leave a second observer on the port: each would
            // deliver every received byte once more.
            if (m_portObserver != nullptr)
                port->removeObserver(m_portObserver);
        }
        // A new observer is made on each attach, even when the device has no port; it is then kept
        // without being registered.
        m_portObserver = host->makeDataObserver();
        if (port != nullptr)
            port->addObserver(m_portObserver);
    }
    Protocol::attach(host, name);
}

void IpLink::detach(ILinkHost* host)
{
    if (host != nullptr && host->isIpConnection()) {
        // When no port is found there is nothing to remove, and the rest of the detach still runs.
        if (const auto port = host->findPort(m_deviceName); port != nullptr && m_portObserver != nullptr)
            port->removeObserver(m_portObserver);
    }
    // The port writer stays set but leaves the serialiser, so nothing is written through it.
    unhookFromLink();
    // Dropped after the port has been told to remove it, so a later attach finds no old observer
    // to take off.
    m_portObserver.reset();
}

RemoteViaIP::RemoteViaIP(std::string deviceName, std::uint16_t port, Encrypt* enc)
    : IpLink(std::move(deviceName))
{
    // The port number alone picks the framing: kLegacyPort gets the legacy serialiser and
    // deserialiser, any other port the IPSerialiser pair.
    if (port == kLegacyPort) {
        auto serialiser = std::make_unique<CommonLib::IPLegacySerialiser>();
        // Taken before the move, which leaves the unique_ptr null. The stream and the NMEA 2000
        // front end below still need the address.
        auto* legacy = serialiser.get();
        setSerialiser(std::move(serialiser));
        setDeserialiser(std::make_unique<CommonLib::IPLegacyDeserialiser>());
        setStream(std::make_unique<IPStream>(legacy, enc));
        // The stream has to be set by now, since getStream supplies the pointer the front end
        // works with.
        setMsgFrontend(std::make_unique<MsgFrontend>(getStream()));
        setN2kFrontend(std::make_unique<N2kFrontend>(legacy));
    } else {
        auto serialiser = std::make_unique<CommonLib::IPSerialiser>();
        auto* framed = serialiser.get();
        setSerialiser(std::move(serialiser));
        setDeserialiser(std::make_unique<CommonLib::IPDeserialiser>());
        setStream(std::make_unique<IPStream>(framed, enc));
        setMsgFrontend(std::make_unique<MsgFrontend>(getStream()));
        setN2kFrontend(std::make_unique<N2kFrontend>(framed));
    }
}

// The port number plays no part here: the same raw ASCII framing is used on any port.
RawAsciiViaIP::RawAsciiViaIP(std::string deviceName, std::uint16_t /*port*/, Encrypt* enc)
    : IpLink(std::move(deviceName))
{
    auto serialiser = std::make_unique<CommonLib::RawAsciiSerialiser>();
    auto* raw = serialiser.get();
    setSerialiser(std::move(serialiser));
    setDeserialiser(std::make_unique<CommonLib::RawAsciiDeserialiser>());
    setStream(std::make_unique<RawAsciiStream>(raw, enc));
    setMsgFrontend(std::make_unique<MsgFrontend>(getStream()));
    setN2kFrontend(std::make_unique<N2kFrontend>(raw));
}

N2kAsciiViaIP::N2kAsciiViaIP(std::string deviceName, std::uint16_t /*port*/, Encrypt* enc)
    : IpLink(std::move(deviceName))
{
    auto serialiser = std::make_unique<CommonLib::N2kAsciiSerialiser>();
    auto* lines = serialiser.get();
    setSerialiser(std::move(serialiser));
    setDeserialiser(std::make_unique<CommonLib::N2kAsciiDeserialiser>());
    setStream(std::make_unique<N2kAsciiStream>(lines, enc));
    setMsgFrontend(std::make_unique<MsgFrontend>(getStream()));
    // Bound to the serialiser itself, so what this front end sends does not go through the
    // N2kAsciiStream set above.
    setN2kFrontend(std::make_unique<N2kFrontend>(lines));
}

} // namespace QCCompLib
