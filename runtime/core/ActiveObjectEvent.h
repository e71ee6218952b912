#pragma once
#include <cstddef>
#include <string>

namespace QCCompLib {

class IActiveObjectObserver_s;

// Every kind of event that a runtime's event queue carries. Kinds 0, 1, 4, 5, 8, 9 and 13 are
// not used. Observers receive every kind but 11 and 12 and ignore the kinds they do not handle.
enum ActiveObjectEventKind_e : int {
    AO_EVENT_DEVICE_DATA_UNNAMED = 2, // received bytes from a port that passes no name
    AO_EVENT_DEVICE_DATA = 3, // received bytes with the port's name
    AO_EVENT_N2K_MESSAGE = 6, // one received NMEA 2000 message
    AO_EVENT_ISO_REQUEST = 7, // ISO request to send (PGN, destination)
    AO_EVENT_NETWORK_TICK = 10, // periodic upkeep of the device table
    AO_EVENT_REGISTER_OBSERVER = 11, // handled by the queue itself
    AO_EVENT_UNREGISTER_OBSERVER = 12, // handled by the queue itself
    AO_EVENT_INVALIDATE_DEVICE = 14, // a device's NAME
    AO_EVENT_REMOVE_DEVICE = 15, // a device's NAME
    AO_EVENT_INVALIDATE_ALL_DEVICES = 16,
    AO_EVENT_DEVICE_REMOVE = 17, // a serial port went away
    AO_EVENT_DEVICE_ADD = 18, // a serial port arrived
    AO_EVENT_LOCAL_DEVICE_CHANGED = 19, // information of the locally attached device
    AO_EVENT_DEVICE_CONNECT = 20,
    AO_EVENT_DEVICE_DISCONNECT = 21,
};

// Base of every event. The queue owns an event from the moment it is posted (a refused post
// deletes it too) until the worker deletes it after dispatch or when the queue stops.
class ActiveObjectEvent {
public:
    explicit ActiveObjectEvent(int eventKind)
        : kind(eventKind)
    {
    }
    virtual ~ActiveObjectEvent() = default;
    // The link whose received bytes the event carries, when it is one of several links that
    // share the queue (an IP device's address); null for any other event.
    virtual const std::string* linkName() const { return nullptr; }
    // The received bytes the event carries; a link's turn on the worker is measured in them.
    virtual std::size_t byteCount() const { return 0; }
    ActiveObjectEvent(const ActiveObjectEvent&) = delete;
    ActiveObjectEvent& operator=(const ActiveObjectEvent&) = delete;

    int kind;
    // Names the poster for diagnostics; set by the post, never read by the library.
    std::string label;
};

} // namespace QCCompLib
