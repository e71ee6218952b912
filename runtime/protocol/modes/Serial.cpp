/*
 * Ties a link to its connection's port, which is looked up afresh through the host on every call.
 * Attaching puts a writer on the sending side and a data observer on the port; detaching undoes
 * both.
 */
#include "runtime/protocol/modes/Serial.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/ports/IDevice_s.h"
#include "runtime/protocol/modes/ILinkHost.h"

namespace QCCompLib {

namespace {

std::shared_ptr<IDevice_s> portOf(ILinkHost* host)
{
    return host != nullptr ? host->getDevice() : nullptr;
}

} // namespace

int Serial::openPort(ILinkHost* host, const char* portName, std::uint32_t baud)
{
    const auto port = portOf(host);
    return port != nullptr ? port->open(portName, baud, 0) : static_cast<int>(QVN_ERR_NO_OBJECT);
}

void Serial::attach(ILinkHost* host, const std::string& name)
{
    if (const auto port = portOf(host)) {
        // Must come before Protocol::attach, which registers the new writer on the serialiser.
        replacePortWriter(port);
        if (m_portObserver != nullptr)
            port->removeObserver(m_portObserver);
        m_portObserver = host->makeDataObserver();
        port->addObserver(m_portObserver);
    }
    Protocol::attach(host, name);
}

void Serial::detach(ILinkHost* host)
{
    const auto port = portOf(host);
    // Goes first because removeObserver waits for a call in progress, so this observer brings in
    // no more bytes while the link is unhooked.
    if (port != nullptr && m_portObserver != nullptr)
        port->removeObserver(m_portObserver);
    unhookFromLink();
    m_portObserver.reset();
    dropPortWriter();
}

int Serial::closePort(ILinkHost* host)
{
    const auto port = portOf(host);
    if (port == nullptr || !port->isOpen())
        return QVN_ERR_NO_OBJECT;
    return port->close();
}

bool Serial::isPortOpen(ILinkHost* host)
{
    const auto port = portOf(host);
    return port != nullptr && port->isOpen();
}

} // namespace QCCompLib
