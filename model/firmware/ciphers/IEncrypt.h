#pragma once

struct ByteZoz;

namespace QuorKitLib {

// A cipher chosen by encrypt id. The program makes the objects; the runtime library only
// calls them through its holders and never deletes them. Both directions work on the buffer's
// bytes in use and may replace the block when the cipher text is longer than the plain text.
class IEncrypt {
public:
    virtual ~IEncrypt() = default;
    // Puts the running key-stream state back to its start.
    virtual void reset() = 0;
    // The encrypt id the cipher implements; 0 is pass-through.
    virtual int id() = 0;
    virtual int encrypt(ByteZoz& buffer) = 0;
    virtual int decrypt(ByteZoz& buffer) = 0;
};

} // namespace QuorKitLib
