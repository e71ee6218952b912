#pragma once

struct ByteZoz;

namespace QCCompLib {

// The observer of NMEA 0183 traffic that users of the runtime's NMEA 0183 interface register.
// The library never deletes one. Called on the runtime's worker thread; views are valid only
// during the call.
class INMEA183Observer {
public:
    // The sentence text from its start character up to, not including, the checksum part and
    // the line end.
    virtual void onSentence(const ByteZoz* sentence) = 0;
    virtual void onError(int code) = 0;
    // Received bytes as they arrived (the chunk that held a sentence with a bad checksum).
    virtual void onRaw(const ByteZoz* bytes) = 0;

protected:
    ~INMEA183Observer() = default;
};

} // namespace QCCompLib
