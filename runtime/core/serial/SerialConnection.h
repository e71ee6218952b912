#pragma once
#include "runtime/core/connection/Connection.h"
#include "runtime/core/serial/ISerialConnection.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace QCCompLib {

class IConnectionObserver;

// The connection of a serial runtime: the locally attached gateway on a serial port, opened
// through a fresh SerialPort each time, and the devices behind that gateway on its NMEA 2000
// bus. Every end point the connection knows, whenever it was made, is tied to the port that is
// open now; a port that goes is let go of by all of them, so nothing keeps a closed port (or
// its device) held.
//
// Opening and closing wait for calls under way: the port's thread in its observers and raw
// consumers, the event-queue worker in the end points' readers, a sender in their writers. Those
// calls may ask the connection (is it open, its baud rate, its receive load, its end points) or
// send, so opening and closing hold a lock of their own that none of that takes, and the port
// lock only for a moment. The connection's observers hear of the changes with no lock held, one
// notice at a time and in the order of the changes.
class SerialConnection : public ISerialConnection, public Connection {
public:
    SerialConnection(std::string name, ITaskScheduler* taskScheduler, ActiveObject* activeObject);
    ~SerialConnection() override;

    int openComPort(int number, unsigned baud) override;
    int open(const char* portName, unsigned baud) override;
    int setBaudRate(unsigned baud) override;
    int close() override;
    bool isOpen() override;
    unsigned getBaudRate() override;
    int getReceiveLoad(char* percent) override;
    std::uint32_t getLocalCommandTimeout() override;
    std::uint32_t getRemoteCommandTimeout() override;
    std::uint32_t getIpCommandTimeout() override;
    void setRemoteTimeoutLoad(unsigned load) override;
    int addPortDeserialiser(CommonLib::IDeserialiser* deserialiser) override;
    int removePortDeserialiser(CommonLib::IDeserialiser* deserialiser) override;
    int lastOpenError() override;

    // The end point of the device at that NMEA 2000 address behind the gateway; the same one
    // until close. One made while no port is open is tied to the port by the next open.
    std::shared_ptr<EndPoint> getRemoteEndPoint(std::uint8_t address);

    // Received bytes as the base handles them; a port that lost its link (adapter unplugged)
    // ends the waiting of the local end point's commands and is reported as closed.
    void onEvent(ActiveObjectEvent* event) override;

    // The port name of the last successful open; empty after close.
    std::string portName();

private:
    enum class Notice { Opened, Closed };

    // The caller holds linkMutex().
    int openLocked(const char* portName, unsigned baud);
    int closeLocked();
    void letGoOfPort();
    void bindEndPoints();
    void unbindEndPoints();
    // The caller holds linkMutex(), so that the notices queue in the order of the changes.
    void queueNotice(Notice notice);
    // The further end points as they are listed now.
    std::vector<std::shared_ptr<EndPoint>> listedEndPoints();
    void setLineSpeed(unsigned baud);
    void onLinkLost();
    // Tells the queued notices; the caller holds no lock of the connection.
    void tellNotices();
    void tell(Notice notice);

    // Opens, closes and the check of a lost link run under linkMutex(), as a switch of the
    // link's mode does, one after the other.
    std::string m_portName; // guarded by portMutex()
    std::atomic<unsigned> m_baudRate { 0 };
    std::atomic<int> m_lastOpenError { 0 };
    // Notices not told yet, oldest first, and whether a thread is telling them (that thread
    // tells those queued meanwhile too, from an observer's own open or close included).
    std::mutex m_noticeMutex;
    std::deque<Notice> m_notices;
    bool m_telling = false;
};

} // namespace QCCompLib
