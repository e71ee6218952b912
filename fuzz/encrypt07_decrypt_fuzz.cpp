// Feeds arbitrary bytes to the AES cipher's decipher, as a programming file's payload or a
// bootloader reply. A refused buffer must be left as it was; an accepted one never grows.
#include "model/firmware/ciphers/Encrypt07.h"

#include "common/support/ByteZoz.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    ByteZoz buffer {};
    byteZozInitExternal(&buffer, bytes.data(), bytes.size());
    buffer.length = bytes.size();
    QuorKitLib::Encrypt07 cipher;
    int result = cipher.decrypt(buffer);
    if (result != 0 && (buffer.length != size || (size != 0 && std::memcmp(bytes.data(), data, size) != 0)))
        std::abort();
    if (result == 0 && buffer.length > size)
        std::abort();
    return 0;
}
