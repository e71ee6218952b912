#pragma once
#include "model/firmware/ciphers/BaseEncrypt.h"
#include "model/firmware/ciphers/FirmwareKey.h"

#include <cstdint>

namespace QuorKitLib {

// The cipher of an encrypt id: 3 to 7 their own, every other id the pass-through (whose id
// is 0). Ids 4 to 7 always act on every buffer; 3 and the pass-through keep applyToAll. The
// caller owns the object. aesKey is the key of id 7.
BaseEncrypt* createEncrypt(std::uint8_t id, bool applyToAll, const AesKey256& aesKey = defaultFirmwareKey);

} // namespace QuorKitLib
