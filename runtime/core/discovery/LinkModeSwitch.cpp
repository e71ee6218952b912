#include "runtime/core/discovery/LinkModeSwitch.h"

#include "runtime/core/IRuntime.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/protocol/frontends/MsgFrontend.h"
#include "runtime/protocol/frontends/N2kFrontend.h"
#include "runtime/protocol/modes/Protocol.h"

namespace QCCompLib {

namespace {

constexpr int kNmea0183Mode = 1;

int changeMode(IRuntime* runtime, int mode)
{
    return mode == kNmea0183Mode ? runtime->setNmea0183Mode() : runtime->setBstMode();
}

// Each observer leaves the old link before it joins the new one: once the switch is done only
// the new link calls it, so that a removal then, which reaches the new link alone, is the last
// word. The switch runs this while neither link is bound to the port and holds the observer gate,
// which the sends that may call observers (an error told on the sender's thread) share: no call
// of an observer of either link is under way meanwhile, so leaving waits for none.
void handOver(Protocol& before, Protocol& after)
{
    if (N2kFrontend* n2k = before.getN2kFrontend()) {
        for (INMEA2kObserver_s* observer : n2k->observers()) {
            n2k->removeObserver(observer);
            after.addNMEA2kObserver(observer);
        }
    }
    MsgFrontend* oldMessages = before.getMsgFrontend();
    if (oldMessages != nullptr) {
        for (IMDTObserver* observer : oldMessages->mdtObservers()) {
            oldMessages->removeMDTObserver(observer);
            after.addMDTObserver(observer);
        }
    }
    if (MsgFrontend* messages = after.getMsgFrontend())
        messages->setTransportClosed(oldMessages != nullptr && oldMessages->isTransportClosed());
}

} // namespace

int switchLocalLinkMode(IRuntime* runtime, int mode)
{
    if (runtime == nullptr)
        return 0;
    const std::shared_ptr<EndPoint> endPoint = runtime->getEndPoint();
    if (!endPoint)
        return changeMode(runtime, mode);
    if (endPoint->getProtocolMode() == mode)
        return 0;

    // The runtime's additions and removals of observers fall before the handover, which carries
    // them, or after it, on the new link.
    return endPoint->switchProtocol([&] { return changeMode(runtime, mode); }, handOver);
}

} // namespace QCCompLib
