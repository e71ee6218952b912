#pragma once

struct ByteZoz;

namespace QCCompLib {

// The program's observer of BST traffic (and, through the text-line links, of NMEA 2000 and
// CAN lines, which reach only onBstMessage). Every operation does nothing unless overridden.
// Called on the runtime's worker thread; buffers are valid only during the call.
class IBstObserver {
public:
    virtual ~IBstObserver() = default;
    // Every message the stream receives, after any kind-specific call below.
    virtual void onBstMessage(ByteZoz* /*message*/) { }
    // A message that is none of the kinds the stream sorts out.
    virtual void onOtherMessage(ByteZoz* /*message*/) { }
    // A CAN frame (BST form 0x95).
    virtual void onCanFrame(ByteZoz* /*message*/) { }
    virtual void onError(int /*code*/) { }
};

} // namespace QCCompLib
