#pragma once
#include "app/firmware/quop/MetaQuop.h"

#include <cstdint>
#include <vector>

namespace QuorKitLib {

class MemBlocks;

// Splits a programming file's plaintext into its meta header and firmware body and decodes
// the body into a memory image with the decoder the header's firmware_format names.
class ParseQuop {
public:
    // What an Intel HEX body enters in the list of body variant ids: no structure variant.
    static constexpr std::int32_t svVoid = 0x7FFFFFFF;

    virtual ~ParseQuop() = default;

    // Parses the header and decodes the body into the image (which the decoders clear or add
    // to as they do). Returns 0 or:
    //   QVN_ERR_QUOP_NO_META_END, QVN_ERR_QUOP_NO_ENCRYPT_ID   the header's own failures
    //   QVN_ERR_QUOP_FIRMWARE_FORMAT       firmware_format is not "intel", "binary" or
    //                                      "elf2_binary" (exact, case-sensitive)
    //   QVN_ERR_QUOP_NOT_MAIN_APPLICATION  an ELF2 image whose CRC differs from crc32_id and
    //                                      that is not a main application
    // The decoders' QuorErr and QVN_ERR_QUOP_META_VALUE pass through. An ELF2 main
    // application whose CRC differs from crc32_id gets the header's creation date and time
    // and then its own CRC stamped into its main information.
    virtual int parse(const std::uint8_t* text, std::uint64_t length, MemBlocks& image);

    const MetaQuop& meta() const { return m_meta; }
    // One id per decoded body: the body's structure variant, or svVoid for Intel HEX.
    const std::vector<std::int32_t>& bodyVariantIds() const { return m_bodyVariantIds; }

private:
    int stampElf2MainApplication(MemBlocks& image);

    MetaQuop m_meta;
    std::vector<std::int32_t> m_bodyVariantIds;
};

} // namespace QuorKitLib
