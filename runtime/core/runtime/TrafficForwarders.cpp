/*
 * Wraps each traffic operation in a lambda that calls the matching method of the current protocol,
 * and hands it to the TrafficSource the class derives from. Additions, removals and clearings go
 * through changeObservers, sends through useLink, and the result comes back to the caller. The
 * lambdas capture the arguments by reference, so an implementation of either function must run
 * them before it returns. Arguments are not checked here: a null observer or pointer is passed on
 * as it is.
 */
#include "runtime/core/runtime/TrafficForwarders.h"

#include "common/errors/QVNErrorCode.h"
#include "runtime/protocol/modes/Protocol.h"

namespace QCCompLib {

namespace {

// Fixes the route for sends in one place; the lambda becomes a std::function at this call.
template <typename Call> int forward(TrafficSource& source, Call call)
{
    return source.useLink(call);
}

} // namespace

int Nmea2kTraffic::addObserver(INMEA2kObserver_s* observer)
{
    return changeObservers([&](Protocol& p) { return p.addNMEA2kObserver(observer); });
}
int Nmea2kTraffic::clearObservers()
{
    return changeObservers([&](Protocol& p) { return p.clearNMEA2kObservers(); });
}
int Nmea2kTraffic::removeObserver(INMEA2kObserver_s* observer)
{
    return changeObservers([&](Protocol& p) { return p.removeNMEA2kObserver(observer); });
}
// Runtime::sendIsoRequest calls this too, so a change here also affects ISO requests.
int Nmea2kTraffic::send(
    std::uint8_t priority, std::uint32_t pgn, std::uint8_t destination, std::uint32_t length, const std::uint8_t* data)
{
    return forward(*this, [&](Protocol& p) { return p.sendNMEA2k(priority, pgn, destination, length, data); });
}

int Nmea183Traffic::addObserver(INMEA183Observer* observer)
{
    return changeObservers([&](Protocol& p) { return p.addNMEA183Observer(observer); });
}
int Nmea183Traffic::clearObservers()
{
    return changeObservers([&](Protocol& p) { return p.clearNMEA183Observers(); });
}
int Nmea183Traffic::removeObserver(INMEA183Observer* observer)
{
    return changeObservers([&](Protocol& p) { return p.removeNMEA183Observer(observer); });
}
int Nmea183Traffic::send(const char* sentence)
{
    return forward(*this, [&](Protocol& p) { return p.sendNMEA183(sentence); });
}

int BstTraffic::addObserver(IBstObserver* observer)
{
    return changeObservers([&](Protocol& p) { return p.addBSTObserver(observer); });
}
int BstTraffic::clearObservers()
{
    return changeObservers([&](Protocol& p) { return p.clearBSTObservers(); });
}
int BstTraffic::removeObserver(IBstObserver* observer)
{
    return changeObservers([&](Protocol& p) { return p.removeBSTObserver(observer); });
}
int BstTraffic::send(std::uint8_t bstId, std::uint8_t payloadLength, const void* payload)
{
    // The interface takes untyped bytes, so the cast restores the type the protocol expects. The
    // 8-bit length limits one call to 255 payload bytes.
    return forward(
        *this, [&](Protocol& p) { return p.sendBST(bstId, payloadLength, static_cast<const std::uint8_t*>(payload)); });
}

// MDT traffic can only be observed through this class; it has no send.
int MdtTraffic::addObserver(IMDTObserver* observer)
{
    return changeObservers([&](Protocol& p) { return p.addMDTObserver(observer); });
}
int MdtTraffic::clearObservers()
{
    return changeObservers([&](Protocol& p) { return p.clearMDTObservers(); });
}
int MdtTraffic::removeObserver(IMDTObserver* observer)
{
    return changeObservers([&](Protocol& p) { return p.removeMDTObserver(observer); });
}

// The observer type is the same as for BST and N2K ASCII, so the compiler cannot catch a mix-up:
// what was added through this class has to be removed through it.
int RawAsciiTraffic::addObserver(IBstObserver* observer)
{
    return changeObservers([&](Protocol& p) { return p.addRawAsciiObserver(observer); });
}
int RawAsciiTraffic::clearObservers()
{
    return changeObservers([&](Protocol& p) { return p.clearRawAsciiObservers(); });
}
int RawAsciiTraffic::removeObserver(IBstObserver* observer)
{
    return changeObservers([&](Protocol& p) { return p.removeRawAsciiObserver(observer); });
}
int RawAsciiTraffic::sendRecord(ByteZoz record)
{
    // The N2K ASCII class has a sendRecord as well, but that one calls sendN2kAscii; the interface
    // used decides the format.
    return forward(*this, [&](Protocol& p) { return p.sendRawAsciiRecord(record); });
}
int RawAsciiTraffic::sendMessage(std::shared_ptr<CanFrameRecord> frame)
{
    // The move may empty the captured frame, so this lambda is good for one run only; a repeated
    // run could pass on a null frame.
    return forward(*this, [&](Protocol& p) { return p.sendRawAscii(std::move(frame)); });
}

int N2kAsciiTraffic::addObserver(IBstObserver* observer)
{
    return changeObservers([&](Protocol& p) { return p.addN2kAsciiObserver(observer); });
}
int N2kAsciiTraffic::clearObservers()
{
    return changeObservers([&](Protocol& p) { return p.clearN2kAsciiObservers(); });
}
int N2kAsciiTraffic::removeObserver(IBstObserver* observer)
{
    return changeObservers([&](Protocol& p) { return p.removeN2kAsciiObserver(observer); });
}
int N2kAsciiTraffic::sendRecord(ByteZoz record)
{
    return forward(*this, [&](Protocol& p) { return p.sendN2kAscii(record); });
}

} // namespace QCCompLib
