#pragma once
#include "model/firmware/ciphers/IEncrypt.h"

#include <cstdint>
#include <memory>

namespace QuorKitLib {

class BaseEncrypt;

// One direction of a bootloader link's cipher. It enciphers only the bootloader messages that
// go out (commands 0xA8 from the program, replies 0xA7 from a device) and deciphers only those
// that come in. The BST id and length byte always stay plain, so the link can still frame and
// route the message: codec 3 keeps them by itself, the scramblers 4 to 6 and AES (7) are
// applied to the payload only, and the length byte follows a payload that AES lengthens.
class LinkCipher : public IEncrypt {
public:
    static constexpr std::uint8_t kCommandId = 0xA8;
    static constexpr std::uint8_t kReplyId = 0xA7;

    // The program's side: enciphers commands, deciphers replies.
    static std::unique_ptr<IEncrypt> forProgram(int codecId);
    // A bootloader's side: deciphers commands, enciphers replies.
    static std::unique_ptr<IEncrypt> forDevice(int codecId);

    LinkCipher(std::unique_ptr<BaseEncrypt> codec, std::uint8_t outgoingId, std::uint8_t incomingId);
    ~LinkCipher() override;

    void reset() override;
    int id() override;
    // 0, or QVN_ERR_BUFFER_DID_NOT_FIT / the cipher's code; the buffer is unchanged then.
    int encrypt(ByteZoz& buffer) override;
    int decrypt(ByteZoz& buffer) override;

private:
    int apply(ByteZoz& buffer, bool encrypting);

    std::unique_ptr<BaseEncrypt> m_codec;
    std::uint8_t m_outgoingId;
    std::uint8_t m_incomingId;
};

} // namespace QuorKitLib
