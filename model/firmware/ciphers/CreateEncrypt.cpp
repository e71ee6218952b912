/*
 * Maps an id to a newly made cipher object, which the caller then owns. Only id 7 uses the key,
 * and only id 3 and the fallback take the applyToAll flag.
 */
#include "model/firmware/ciphers/CreateEncrypt.h"

#include "model/firmware/ciphers/Encrypt00.h"
#include "model/firmware/ciphers/Encrypt03.h"
#include "model/firmware/ciphers/Encrypt04.h"
#include "model/firmware/ciphers/Encrypt05.h"
#include "model/firmware/ciphers/Encrypt06.h"
#include "model/firmware/ciphers/Encrypt07.h"

#include <new>

namespace QuorKitLib {

BaseEncrypt* createEncrypt(std::uint8_t id, bool applyToAll, const AesKey256& aesKey)
{
    switch (id) {
    case 3:
        return new (std::nothrow) Encrypt03(applyToAll);
    case 4:
        return new (std::nothrow) Encrypt04();
    case 5:
        return new (std::nothrow) Encrypt05();
    case 6:
        return new (std::nothrow) Encrypt06();
    case 7:
        return new (std::nothrow) Encrypt07(aesKey);
    default:
        // Serves every id outside 3 to 7, so a null result means that memory ran out, not that the
        // id was unknown.
        return new (std::nothrow) Encrypt00(applyToAll);
    }
}

} // namespace QuorKitLib
