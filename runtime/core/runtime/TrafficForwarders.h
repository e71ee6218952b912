#pragma once
#include "runtime/protocol/TrafficInterfaces.h"

#include <functional>
#include <memory>

namespace QCCompLib {

class Protocol;

// The live traffic of a runtime's local link goes to the current protocol of its local end
// point. The six traffic interfaces share operation names (clearObservers, the BST observer
// operations, sendRecord), so each is implemented by a class of its own that derives from that
// interface alone; the runtime derives from all of them and says where the protocol is.
class TrafficSource {
public:
    // Runs an addition or removal of observers on the current protocol so that no switch of the
    // link's mode comes in between: the switch carries the link's observers to the new link, and
    // a removal that fell inside it would leave the observer there, an addition the old link.
    // QVN_ERR_NO_OBJECT without a protocol.
    virtual int changeObservers(const std::function<int(Protocol&)>& change) = 0;
    // Runs a send on the current protocol in the same way: a send may tell the observers of a
    // message the link refuses on the sender's thread, which the switch's handover must never
    // find under way. QVN_ERR_NO_OBJECT without a protocol.
    virtual int useLink(const std::function<int(Protocol&)>& use) = 0;

protected:
    ~TrafficSource() = default;
};

class Nmea2kTraffic : public virtual INMEA2k, public virtual TrafficSource {
public:
    int addObserver(INMEA2kObserver_s* observer) override;
    int clearObservers() override;
    int removeObserver(INMEA2kObserver_s* observer) override;
    int send(std::uint8_t priority, std::uint32_t pgn, std::uint8_t destination, std::uint32_t length,
        const std::uint8_t* data) override;
};

class Nmea183Traffic : public virtual INMEA183, public virtual TrafficSource {
public:
    int addObserver(INMEA183Observer* observer) override;
    int clearObservers() override;
    int removeObserver(INMEA183Observer* observer) override;
    int send(const char* sentence) override;
};

class BstTraffic : public virtual IBST, public virtual TrafficSource {
public:
    int addObserver(IBstObserver* observer) override;
    int clearObservers() override;
    int removeObserver(IBstObserver* observer) override;
    int send(std::uint8_t bstId, std::uint8_t payloadLength, const void* payload) override;
};

class MdtTraffic : public virtual IMDT, public virtual TrafficSource {
public:
    int addObserver(IMDTObserver* observer) override;
    int clearObservers() override;
    int removeObserver(IMDTObserver* observer) override;
};

class RawAsciiTraffic : public virtual IRawAscii, public virtual TrafficSource {
public:
    int addObserver(IBstObserver* observer) override;
    int clearObservers() override;
    int removeObserver(IBstObserver* observer) override;
    // Through the RAW ASCII stream (a N2K ASCII stream refuses it).
    int sendRecord(ByteZoz record) override;
    int sendMessage(std::shared_ptr<CanFrameRecord> frame) override;
};

class N2kAsciiTraffic : public virtual IN2kAscii, public virtual TrafficSource {
public:
    int addObserver(IBstObserver* observer) override;
    int clearObservers() override;
    int removeObserver(IBstObserver* observer) override;
    int sendRecord(ByteZoz record) override;
};

} // namespace QCCompLib
