#pragma once
#include "common/support/ByteZoz.h"

#include <cstdint>
#include <memory>
#include <string>

namespace CommonLib {
class ISerialiser;
class IDeserialiser;
} // namespace CommonLib

namespace QCCompLib {

class Stream;
class N2kFrontend;
class MsgFrontend;
class SerialiserObserver;
class DeserialiserObserver;
class ILinkHost;
class IDevice_s;
class INMEA183Observer;
class IBstObserver;
class INMEA2kObserver_s;
class IMDTObserver;
struct CanFrameRecord;

// One end point's assembly for one wire form: it owns the serialiser, the deserialiser and the
// stream of that form and the two front ends on the stream, and ties them to the connection's
// port while attached. The connection feeds received bytes into getDeserialiser().
class Protocol {
public:
    Protocol();
    virtual ~Protocol();
    Protocol(const Protocol&) = delete;
    Protocol& operator=(const Protocol&) = delete;

    // Port operations; QVN_ERR_NO_OBJECT (false, empty text) when the connection has no port.
    virtual int openPort(ILinkHost* host, const char* portName, std::uint32_t baud) = 0;
    virtual int openPortAlt(ILinkHost* host, const char* value, std::uint16_t number);
    virtual int connectPort(ILinkHost* host, const char* address, std::uint16_t port);
    virtual int disconnectPort(ILinkHost* host, const char* address);
    virtual std::string portText(ILinkHost* host, std::uint8_t selector);

    virtual int getMode() const = 0;
    virtual const char* getName() const = 0;

    // Ties the link to the connection's port (writes and received bytes). Attaching again
    // without a detach replaces the ties rather than adding a second set.
    virtual void attach(ILinkHost* host, const std::string& name);
    virtual void detach(ILinkHost* host) = 0;
    // QVN_ERR_NO_OBJECT when there is no port or it is not open.
    virtual int closePort(ILinkHost* host) = 0;
    virtual bool isPortOpen(ILinkHost* host) = 0;

    Stream* getStream() const { return m_stream.get(); }
    N2kFrontend* getN2kFrontend() const { return m_n2kFrontend.get(); }
    MsgFrontend* getMsgFrontend() const { return m_msgFrontend.get(); }
    CommonLib::ISerialiser* getSerialiser() const { return m_serialiser.get(); }
    CommonLib::IDeserialiser* getDeserialiser() const { return m_deserialiser.get(); }

    // Typed traffic of the stream: QVN_ERR_NO_OBJECT when the stream does not carry that kind.
    int addNMEA183Observer(INMEA183Observer* observer);
    int removeNMEA183Observer(INMEA183Observer* observer);
    int clearNMEA183Observers();
    int sendNMEA183(const char* sentence);
    int addBSTObserver(IBstObserver* observer);
    int removeBSTObserver(IBstObserver* observer);
    int clearBSTObservers();
    int sendBST(std::uint8_t bstId, std::uint8_t length, const std::uint8_t* data);
    int addRawAsciiObserver(IBstObserver* observer);
    int removeRawAsciiObserver(IBstObserver* observer);
    int clearRawAsciiObservers();
    int sendRawAscii(std::shared_ptr<CanFrameRecord> message);
    // A ready record through the RAW ASCII stream.
    int sendRawAsciiRecord(ByteZoz record);
    int addN2kAsciiObserver(IBstObserver* observer);
    int removeN2kAsciiObserver(IBstObserver* observer);
    int clearN2kAsciiObservers();
    int sendN2kAscii(ByteZoz record);

    // NMEA 2000 and MDT traffic of the front ends: QVN_ERR_NO_FRONTEND without front ends.
    int addNMEA2kObserver(INMEA2kObserver_s* observer);
    int removeNMEA2kObserver(INMEA2kObserver_s* observer);
    int clearNMEA2kObservers();
    int sendNMEA2k(std::uint8_t priority, std::uint32_t pgn, std::uint8_t destination, std::uint32_t length,
        const std::uint8_t* data);
    int addMDTObserver(IMDTObserver* observer);
    int removeMDTObserver(IMDTObserver* observer);
    int clearMDTObservers();

protected:
    // Builders of the concrete modes, in their order of construction.
    void setSerialiser(std::unique_ptr<CommonLib::ISerialiser> serialiser);
    void setDeserialiser(std::unique_ptr<CommonLib::IDeserialiser> deserialiser);
    void setStream(std::unique_ptr<Stream> stream);
    // Each is registered on the stream as it is set.
    void setN2kFrontend(std::unique_ptr<N2kFrontend> frontend);
    void setMsgFrontend(std::unique_ptr<MsgFrontend> frontend);

    // Replaces the port writer; the previous one leaves the serialiser first.
    void replacePortWriter(const std::shared_ptr<IDevice_s>& port);
    // Takes the deserialiser observer and the port writer off the link.
    void unhookFromLink();
    void dropPortWriter() { m_portWriter.reset(); }

private:
    template <typename Typed> Typed* typedStream() const;

    std::unique_ptr<Stream> m_stream;
    std::unique_ptr<N2kFrontend> m_n2kFrontend;
    std::unique_ptr<MsgFrontend> m_msgFrontend;
    std::unique_ptr<CommonLib::ISerialiser> m_serialiser;
    std::unique_ptr<CommonLib::IDeserialiser> m_deserialiser;
    std::shared_ptr<SerialiserObserver> m_portWriter;
    std::shared_ptr<DeserialiserObserver> m_deserialiserObserver;
};

// The link's front ends as shared pointers that hold the whole link alive: whoever waits on a
// front end (a command for its answer) keeps it, whatever replaces or drops the link meanwhile.
// Empty without a link or front end.
std::shared_ptr<MsgFrontend> sharedMsgFrontend(const std::shared_ptr<Protocol>& link);
std::shared_ptr<N2kFrontend> sharedN2kFrontend(const std::shared_ptr<Protocol>& link);

} // namespace QCCompLib
