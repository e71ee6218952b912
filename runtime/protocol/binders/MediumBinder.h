#pragma once
#include "common/errors/QVNErrorCode.h"
#include "common/support/ByteZoz.h"
#include "runtime/protocol/framing/ascii/AsciiFraming.h"
#include "runtime/protocol/streams/IStreamObserver_s.h"
#include "runtime/protocol/streams/Stream.h"

#include <functional>
#include <type_traits>

namespace QCCompLib {

// Binds one transmission medium to three type-free operations, so that the NMEA 2000 front end
// can send and register for reception without knowing which medium its link mode uses:
// - a serialiser: messages go straight into it; attaching and detaching do nothing (true);
// - a stream: messages go through its write (and so through its framing of BST messages),
//   and attaching and detaching register the front end as one of its stream observers.
// The medium is not owned; the link mode that owns it outlives the binder.
template <typename Medium> class MediumBinder {
public:
    explicit MediumBinder(Medium* medium)
    {
        if constexpr (std::is_base_of_v<Stream, Medium>) {
            Stream* stream = medium;
            send = [stream](const ByteZoz* message) { return stream->write(message); };
            attach = [stream](IStreamObserver_s* observer) { return stream->addObserver(observer); };
            detach = [stream](IStreamObserver_s* observer) { return stream->removeObserver(observer); };
        } else {
            if constexpr (std::is_same_v<Medium, CommonLib::RawAsciiSerialiser>) {
                // Only CAN frames have a line form; anything else would reach a text link as
                // raw bytes, so the sender learns that it cannot go.
                send = [medium](const ByteZoz* message) {
                    if (message == nullptr || message->data == nullptr || message->length == 0
                        || message->data[0] != 0x95)
                        return static_cast<int>(QVN_ERR_NO_LINE_FORM);
                    return medium->serialise(message);
                };
            } else {
                send = [medium](const ByteZoz* message) { return medium->serialise(message); };
            }
            attach = [](IStreamObserver_s*) { return true; };
            detach = [](IStreamObserver_s*) { return true; };
        }
    }
    virtual ~MediumBinder() = default;
    MediumBinder(const MediumBinder&) = delete;
    MediumBinder& operator=(const MediumBinder&) = delete;

    // 0, or the medium's negative code.
    std::function<int(const ByteZoz*)> send;
    std::function<bool(IStreamObserver_s*)> attach;
    std::function<bool(IStreamObserver_s*)> detach;
};

} // namespace QCCompLib
