/*
 * Assembles the parts of the three serial modes. Each constructor sets the serialiser and
 * deserialiser, builds the stream on the serialiser, and then puts the front ends on the stream.
 * The remote mode also replaces attach and detach, as it writes to the port without observing it.
 */
#include "runtime/protocol/modes/SerialModes.h"

#include "runtime/protocol/frontends/MsgFrontend.h"
#include "runtime/protocol/frontends/N2kFrontend.h"
#include "runtime/protocol/framing/bdtp/BDTPDeserialiser.h"
#include "runtime/protocol/framing/bdtp/BDTPSerialiser.h"
#include "runtime/protocol/framing/n183/N183Deserialiser.h"
#include "runtime/protocol/framing/n183/N183Serialiser.h"
#include "runtime/protocol/modes/ILinkHost.h"
#include "runtime/protocol/streams/BstStream.h"
#include "runtime/protocol/streams/N183Stream.h"
#include "runtime/protocol/streams/RemoteStream.h"

namespace QCCompLib {

BDTPSerial::BDTPSerial(Encrypt* enc)
{
    auto serialiser = std::make_unique<CommonLib::BDTPSerialiser>();
    // Taken before the move, since the stream and the N2K front end both need the raw pointer. The
    // object stays valid because Protocol owns it.
    auto* bdtp = serialiser.get();
    setSerialiser(std::move(serialiser));
    setDeserialiser(std::make_unique<CommonLib::BDTPDeserialiser>());
    setStream(std::make_unique<BstStream>(bdtp, enc));
    setN2kFrontend(std::make_unique<N2kFrontend>(bdtp));
    setMsgFrontend(std::make_unique<MsgFrontend>(getStream()));
}

N183Serial::N183Serial(Encrypt* enc)
{
    auto serialiser = std::make_unique<CommonLib::N183Serialiser>(true);
    auto* n183 = serialiser.get();
    setSerialiser(std::move(serialiser));
    setDeserialiser(std::make_unique<CommonLib::N183Deserialiser>());
    auto stream = std::make_unique<N183Stream>(n183, enc);
    // Kept with its concrete type, because getStream() would give only the Stream base.
    auto* n183Stream = stream.get();
    setStream(std::move(stream));
    // The front end sends through the stream, which wraps for the sentence, and registers
    // itself there; the second registration changes nothing.
    setN2kFrontend(std::make_unique<N2kFrontend>(n183Stream));
    setMsgFrontend(std::make_unique<MsgFrontend>(getStream()));
}

RemoteViaSerial::RemoteViaSerial(int deviceAddress, Encrypt* enc)
{
    auto serialiser = std::make_unique<CommonLib::BDTPSerialiser>();
    auto* bdtp = serialiser.get();
    setSerialiser(std::move(serialiser));
    setDeserialiser(std::make_unique<CommonLib::BDTPDeserialiser>());
    // The cast keeps the low eight bits of the address, so 300 would become 44.
    setStream(std::make_unique<RemoteStream>(bdtp, enc, static_cast<std::uint8_t>(deviceAddress)));
    setMsgFrontend(std::make_unique<MsgFrontend>(getStream()));
    setN2kFrontend(std::make_unique<N2kFrontend>(bdtp));
}

// Skips Serial::attach on purpose: a second data observer on the shared port would bring the same
// bytes in twice.
void RemoteViaSerial::attach(ILinkHost* host, const std::string& name)
{
    if (const auto port = host != nullptr ? host->getDevice() : nullptr)
        replacePortWriter(port);
    Protocol::attach(host, name);
}

// There is no observer to take off the port, since this mode's attach never sets m_portObserver.
void RemoteViaSerial::detach(ILinkHost* /*host*/)
{
    unhookFromLink();
    m_portObserver.reset();
    dropPortWriter();
}

} // namespace QCCompLib
