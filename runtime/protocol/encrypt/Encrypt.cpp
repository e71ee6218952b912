/*
 * Forwards each cipher call under one mutex that covers both the null check and the call, so
 * setCipher cannot swap the pointer in between.
 */
#include "runtime/protocol/encrypt/Encrypt.h"

namespace QCCompLib {

void Encrypt::reset()
{
    std::lock_guard lock(m_mutex);
    if (m_cipher != nullptr)
        m_cipher->reset();
}

int Encrypt::id()
{
    std::lock_guard lock(m_mutex);
    return m_cipher != nullptr ? m_cipher->id() : 0;
}

int Encrypt::encrypt(ByteZoz& buffer)
{
    std::lock_guard lock(m_mutex);
    return m_cipher != nullptr ? m_cipher->encrypt(buffer) : 0;
}

int Encrypt::decrypt(ByteZoz& buffer)
{
    std::lock_guard lock(m_mutex);
    return m_cipher != nullptr ? m_cipher->decrypt(buffer) : 0;
}

void Encrypt::setCipher(QuorKitLib::IEncrypt* cipher)
{
    std::lock_guard lock(m_mutex);
    m_cipher = cipher;
}

// The answer may be stale once the lock is released; encrypt and decrypt check for themselves.
bool Encrypt::hasCipher()
{
    std::lock_guard lock(m_mutex);
    return m_cipher != nullptr;
}

} // namespace QCCompLib
