#pragma once
// Programming files made the way the program's own writers make them: a memory image, a meta
// header naming its CRC, the body from the binary serialiser, all in an enciphered container.
#include "app/firmware/images/MemBlocks.h"
#include "app/firmware/images/QuorBinarySerialiser.h"
#include "model/firmware/files/FileFixture.h"
#include "model/firmware/files/MemFile.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace quopfixture {

using filefixture::Bytes;
using filefixture::readBytes;
using filefixture::TempFolder;
using filefixture::writeBytes;

// An STM32F107 main application at 0x8008000: the main CVT pointer near the end of flash, a
// CVT whose one entry is the main information (id 2) holding the version in thousandths.
inline QuorKitLib::MemBlocks mainApplicationImage(std::uint16_t version)
{
    QuorKitLib::MemBlocks image;
    Bytes code(0x400);
    for (std::size_t i = 0; i < code.size(); ++i)
        code[i] = static_cast<std::uint8_t>(i * 7);
    image.addBlock(0x8008000, static_cast<std::uint32_t>(code.size()), code.data());
    Bytes pointers(8, 0xFF);
    image.addBlock(0x803FFF8, 8, pointers.data());
    image.write_u32(0x803FFFC, 0x8008100);
    image.write_u32(0x8008100, 2);
    image.write_u32(0x8008104, 0x8008200);
    image.write_u32(0x8008108, 0xFFFFFFFF);
    image.write_u32(0x8008200, 2);
    image.write_u16(0x8008208, version);
    return image;
}

struct Header {
    std::string format = "binary";
    std::string architecture = "STM32F107";
    std::string models = "<model_id>43</model_id>";
    std::string subModels = "<sub_model_id>1</sub_model_id>";
    std::string platform = "KxR-1-USB";
    int encryptId = 5;
    std::string crcText; // empty: the image's own CRC
    std::string extra; // further elements

    Header& withFormat(std::string v) { return format = std::move(v), *this; }
    Header& withArchitecture(std::string v) { return architecture = std::move(v), *this; }
    Header& withModels(std::string v) { return models = std::move(v), *this; }
    Header& withSubModels(std::string v) { return subModels = std::move(v), *this; }
    Header& withPlatform(std::string v) { return platform = std::move(v), *this; }
    Header& withEncryptId(int v) { return encryptId = v, *this; }
    Header& withCrcText(std::string v) { return crcText = std::move(v), *this; }
    Header& withExtra(std::string v) { return extra = std::move(v), *this; }
};

inline std::string metaHeader(QuorKitLib::MemBlocks& image, const Header& h = {})
{
    char crc[16];
    std::snprintf(crc, sizeof crc, "0x%08X", image.crc32());
    return "<quopmeta>\r\n<device_name>Test gateway</device_name>\r\n<encrypt_id>" + std::to_string(h.encryptId)
        + "</encrypt_id>\r\n<firmware_version>2.010</firmware_version>\r\n" + h.models + h.subModels
        + "\r\n<platform_name>" + h.platform + "</platform_name>\r\n<architecture_name>" + h.architecture
        + "</architecture_name>\r\n<firmware_format>" + h.format + "</firmware_format>\r\n<crc32_id>"
        + (h.crcText.empty() ? std::string(crc) : h.crcText) + "</crc32_id>\r\n" + h.extra + "</quopmeta>";
}

// The plaintext of a programming file: header, then the image as a binary body.
inline Bytes plaintext(QuorKitLib::MemBlocks& image, const Header& h = {})
{
    const std::string header = metaHeader(image, h);
    Bytes out(header.begin(), header.end());
    QuorKitLib::QuorBinarySerialiser serialiser;
    const Bytes& body = serialiser.serialise(image);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

inline void writeQuop(const std::string& path, QuorKitLib::MemBlocks& image, const Header& h = {})
{
    const Bytes text = plaintext(image, h);
    MemFile().writeEncrypted(path, text.data(), text.size(), static_cast<std::uint8_t>(h.encryptId));
}

inline void writeProductFirmware(const std::string& path, std::uint16_t version, const Header& h = {})
{
    QuorKitLib::MemBlocks image = mainApplicationImage(version);
    writeQuop(path, image, h);
}

} // namespace quopfixture
