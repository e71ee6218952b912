/*
 * Gives the stream tests their fakes and sample messages. The logging observers turn each callback
 * into a short text with a prefix for their interface and append it to a CallLog held by
 * reference, so one list shows the order of calls across observers. RecordingSerialiser takes the
 * place of the output side, and the builders at the end make messages whose length bytes match
 * their contents.
 */
#pragma once
#include "runtime/protocol/codec/BstN2kWrap.h"
#include "runtime/protocol/streams/IBstObserver.h"
#include "runtime/protocol/streams/INMEA183Observer.h"
#include "runtime/protocol/framing/ISerialiser.h"
#include "runtime/protocol/streams/IStreamObserver_s.h"

#include "../framing/FramingTestSupport.h"

#include <string>
#include <vector>

namespace stream_test {

using namespace framing_test;

// One log of what every observer of a stream was told, in order, e.g. "front:bem A7".
struct CallLog {
    std::vector<std::string> calls;
    std::vector<Bytes> payloads;
    void add(const std::string& who, const ByteZoz* message)
    {
        char id[8];
        // A space, two hex digits and the end mark take 4 of the 8 bytes. An empty message is
        // logged as 00, just like one that starts with a zero byte.
        std::snprintf(id, sizeof id, " %02X", message->length > 0 ? message->data[0] : 0);
        calls.push_back(who + id);
        payloads.push_back(bytesOf(message));
    }
    // Adds no payload, so once an error is logged, calls and payloads no longer share indexes.
    void add(const std::string& who, int code) { calls.push_back(who + " " + std::to_string(code)); }
};

struct LoggingFrontEnd : QCCompLib::StreamObserver {
    // The log must outlive the observer, which keeps only a reference to it.
    explicit LoggingFrontEnd(CallLog& log)
        : log(log)
    {
    }
    CallLog& log;
    void onN2kMessage(ByteZoz* m) override { log.add("front:n2k", m); }
    void onN2kExtendedMessage(ByteZoz* m) override { log.add("front:ext", m); }
    void onC0Message(ByteZoz* m) override { log.add("front:c0", m); }
    void onBemResponse(ByteZoz* m) override { log.add("front:bem", m); }
    void onError(int code) override { log.add("front:error", code); }
};

struct LoggingBstObserver : QCCompLib::IBstObserver {
    explicit LoggingBstObserver(CallLog& log)
        : log(log)
    {
    }
    CallLog& log;
    void onBstMessage(ByteZoz* m) override { log.add("bst:message", m); }
    void onOtherMessage(ByteZoz* m) override { log.add("bst:other", m); }
    void onCanFrame(ByteZoz* m) override { log.add("bst:can", m); }
    void onError(int code) override { log.add("bst:error", code); }
};

struct LoggingSentenceObserver : QCCompLib::INMEA183Observer {
    explicit LoggingSentenceObserver(CallLog& log)
        : log(log)
    {
    }
    CallLog& log;
    void onSentence(const ByteZoz* s) override { log.add("n183:sentence", s); }
    void onError(int code) override { log.add("n183:error", code); }
    void onRaw(const ByteZoz* b) override { log.add("n183:raw", b); }
};

// Takes what a stream writes; answers with result.
struct RecordingSerialiser : CommonLib::ISerialiser {
    int result = 0;
    std::vector<Bytes> written;
    int addObserver(CommonLib::ISerialiserObserver*) override { return 0; }
    void removeObserver(CommonLib::ISerialiserObserver*) override { }
    int serialise(const ByteZoz* message) override
    {
        // Recorded before answering, so a message is kept even when result is an error code.
        written.push_back(bytesOf(message));
        return result;
    }
};

// A BEM response with the given BST id and a two-byte payload.
inline Bytes bemResponse(std::uint8_t bstId)
{
    // 0x0E = 14 counts what follows it: 12 header bytes and the payload 55 66.
    return Bytes { bstId, 0x0E, 0x10, 0x01, 0x02, 0x01, 0x0D, 0x0C, 0x0B, 0x0A, 0, 0, 0, 0, 0x55, 0x66 };
}

// A 0x93 message as the gateway reports a BST message that a device sent wrapped for NMEA 2000.
inline Bytes receivedWrapped(const Bytes& bst, std::uint8_t source, std::uint8_t destination = 0x01)
{
    // The first length counts the 13 fixed bytes after it plus bst, the second the two header
    // bytes plus bst, so 4 bytes of bst give 17 and 6. From 243 bytes on, the first no longer fits
    // in a byte.
    Bytes m = { 0x93, static_cast<std::uint8_t>(bst.size() + 13), 0x07, 0x00, 0xEF, 0x01, destination, source, 0x78,
        0x56, 0x34, 0x12, static_cast<std::uint8_t>(bst.size() + 2),
        static_cast<std::uint8_t>(kMakerProprietaryHeader & 0xFF),
        static_cast<std::uint8_t>(kMakerProprietaryHeader >> 8) };
    return m + bst;
}

} // namespace stream_test
