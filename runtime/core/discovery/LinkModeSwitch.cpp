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

// Each observer leaves the old link before it joins the new one, and leaving waits for a call
// of it still under way there: once the switch is done only the new link calls it, so that a
// removal then, which reaches the new link alone, is the last word.
void carryObservers(Protocol& before, Protocol& after)
{
    if (N2kFrontend* n2k = before.getN2kFrontend()) {
        for (INMEA2kObserver_s* observer : n2k->observers()) {
            n2k->removeObserver(observer);
            after.addNMEA2kObserver(observer);
        }
    }
    if (MsgFrontend* messages = before.getMsgFrontend()) {
        for (IMDTObserver* observer : messages->mdtObservers()) {
            messages->removeMDTObserver(observer);
            after.addMDTObserver(observer);
        }
    }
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

    // Under the gate, which the runtime's additions and removals of observers take too: none
    // of them falls between the old link and the new.
    return endPoint->switchProtocol([&] {
        const std::shared_ptr<Protocol> before = endPoint->getProtocol();
        const MsgFrontend* oldMessages = before ? before->getMsgFrontend() : nullptr;
        const bool transportClosed = oldMessages != nullptr && oldMessages->isTransportClosed();

        const int code = changeMode(runtime, mode);

        const std::shared_ptr<Protocol> after = endPoint->getProtocol();
        if (before && after && after != before) {
            carryObservers(*before, *after);
            if (MsgFrontend* messages = after->getMsgFrontend())
                messages->setTransportClosed(transportClosed);
        }
        return code;
    });
}

} // namespace QCCompLib
