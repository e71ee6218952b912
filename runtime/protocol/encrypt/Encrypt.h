#pragma once
#include "model/firmware/ciphers/IEncrypt.h"

#include <mutex>

namespace QCCompLib {

// Stands for a link's current cipher, or for none: users call it either way and it passes the
// call on or leaves the buffer alone. The cipher belongs to the program, which keeps it alive
// while it is set. Every call holds the lock for the whole forwarded operation, so a cipher
// change waits for a message in progress and each message sees one cipher from start to end.
class Encrypt : public QuorKitLib::IEncrypt {
public:
    Encrypt() = default;
    Encrypt(const Encrypt&) = delete;
    Encrypt& operator=(const Encrypt&) = delete;

    void reset() override;
    // 0 without a cipher.
    int id() override;
    int encrypt(ByteZoz& buffer) override;
    int decrypt(ByteZoz& buffer) override;

    // Null for none.
    void setCipher(QuorKitLib::IEncrypt* cipher);
    bool hasCipher();

private:
    std::mutex m_mutex;
    QuorKitLib::IEncrypt* m_cipher = nullptr;
};

} // namespace QCCompLib
