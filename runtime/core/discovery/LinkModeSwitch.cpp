#include "runtime/core/discovery/LinkModeSwitch.h"

#include "runtime/core/IRuntime.h"
#include "runtime/protocol/endpoint/EndPoint.h"
#include "runtime/protocol/frontends/MsgFrontend.h"
#include "runtime/protocol/frontends/N2kFrontend.h"
#include "runtime/protocol/modes/Protocol.h"

#include <vector>

namespace QCCompLib {

namespace {

constexpr int kNmea0183Mode = 1;

int changeMode(IRuntime* runtime, int mode)
{
    return mode == kNmea0183Mode ? runtime->setNmea0183Mode() : runtime->setBstMode();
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

    return endPoint->switchProtocol([&] {
        const std::shared_ptr<Protocol> before = endPoint->getProtocol();
        std::vector<INMEA2kObserver_s*> n2kObservers;
        std::vector<IMDTObserver*> mdtObservers;
        bool transportClosed = false;
        if (before) {
            if (N2kFrontend* n2k = before->getN2kFrontend())
                n2kObservers = n2k->observers();
            if (MsgFrontend* messages = before->getMsgFrontend()) {
                mdtObservers = messages->mdtObservers();
                transportClosed = messages->isTransportClosed();
            }
        }

        const int code = changeMode(runtime, mode);

        const std::shared_ptr<Protocol> after = endPoint->getProtocol();
        if (after && after != before) {
            for (INMEA2kObserver_s* observer : n2kObservers)
                after->addNMEA2kObserver(observer);
            for (IMDTObserver* observer : mdtObservers)
                after->addMDTObserver(observer);
            if (MsgFrontend* messages = after->getMsgFrontend())
                messages->setTransportClosed(transportClosed);
        }
        return code;
    });
}

} // namespace QCCompLib
