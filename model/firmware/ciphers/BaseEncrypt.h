#pragma once
#include "model/firmware/ciphers/IEncrypt.h"

#include <cstdint>

namespace QuorKitLib {

// What the ciphers share: the id they were made for and whether they act on every buffer or
// only on bootloader messages (only id 3 looks at that).
class BaseEncrypt : public IEncrypt {
public:
    BaseEncrypt(int id, bool applyToAll)
        : m_applyToAll(applyToAll)
        , m_id(id)
    {
    }
    BaseEncrypt(const BaseEncrypt&) = delete;
    BaseEncrypt& operator=(const BaseEncrypt&) = delete;

    int id() override { return m_id; }
    // Puts the key stream at the absolute byte position count, as though count bytes had
    // been processed since reset. No effect for ciphers without a key stream.
    virtual void advance(std::uint64_t count) = 0;
    bool isActive() { return id() != 0; }
    bool applyToAll() const { return m_applyToAll; }

protected:
    bool m_applyToAll;

private:
    int m_id;
};

} // namespace QuorKitLib
