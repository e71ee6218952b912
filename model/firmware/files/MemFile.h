#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

// A whole file held in memory: the recorded-log reader and the programming-file readers load
// their file once and work on the bytes.
//
// Paths of an enciphered kind (isEncipheredFileKind) are containers: one plain encrypt-id
// byte, the payload's CRC word (least significant byte first) and the payload, both
// enciphered by one running cipher of that id. Only ids whose cipher keeps a buffer's length
// make containers (0 and 3 to 6); ids 0, 3 and 4 carry the CRC-32 of IEEE 802.3, ids 5 and
// 6 the STM32 CRC with every byte fed as a word of its own.
class MemFile {
public:
    // Smallest container: the encrypt id and the CRC word.
    static constexpr std::uint32_t containerHead = 5;

    // True for the encrypt ids a container may carry.
    static bool isContainerEncryptId(std::uint8_t id);
    // The CRC a container of that encrypt id carries for the plaintext.
    static std::uint32_t containerCrc(std::uint8_t encryptId, const std::uint8_t* bytes, std::uint64_t count);

    // Replaces the held bytes with the file's content: a plain file's bytes, or a
    // container's deciphered payload. Throws CommonLib::QuorErr (where "MemFile::read"):
    //   QVN_ERR_FILE_CANNOT_OPEN   the file cannot be opened or read whole, or is no regular
    //                              file (a named pipe, a device, a folder; the text names the path)
    //   QVN_ERR_FILE_SIZE_ZERO     it is empty
    //   QVN_ERR_FILE_TOO_BIG       it holds maxSize bytes or more
    //   QVN_ERR_FILE_CONTAINER_SHORT    a container of 1 to 4 bytes
    //   QVN_ERR_FILE_UNKNOWN_ENCRYPT_ID a container whose encrypt id makes no container
    //   QVN_ERR_FILE_BAD_CRC       the container's CRC word differs from the payload's CRC;
    //                              the deciphered payload and both CRCs are kept to look at
    // After any other failure the holder is empty.
    void read(const std::string& path, std::uint64_t maxSize);
    void clear();

    // Writes size bytes of plaintext as a container of the encrypt id. The container is
    // written to a new file beside the path and renamed over it, so a file already at the
    // path stays whole when anything fails. Throws CommonLib::QuorErr (where
    // "MemFile::writeEncrypted"): QVN_ERR_FILE_NOT_CONTAINER for a path of a plain kind or
    // size 0 (nothing is written), QVN_ERR_FILE_UNKNOWN_ENCRYPT_ID, QVN_ERR_FILE_CANNOT_OPEN
    // when the file cannot be created or written, QVN_ERR_RENAME_FAILED when it cannot take
    // the path's place. The held bytes are not touched.
    void writeEncrypted(const std::string& path, const std::uint8_t* data, std::uint64_t size, std::uint8_t encryptId);

    // The first place where the length bytes of the pattern lie wholly within the content, or
    // null. An empty pattern matches at the start of a content that is not empty.
    const std::uint8_t* find(const void* pattern, std::uint64_t length) const;

    const std::uint8_t* data() const { return m_bytes.data(); }
    // The content as text: a 0 byte always follows it.
    const char* text() const { return m_bytes.empty() ? "" : reinterpret_cast<const char*>(m_bytes.data()); }
    std::uint32_t size() const { return m_count; }
    std::uint8_t encryptId() const { return m_encryptId; }
    // The CRC read from the last container (or written with the last one) and the CRC of
    // the last container's deciphered payload.
    std::uint32_t storedCrc() const { return m_storedCrc; }
    std::uint32_t computedCrc() const { return m_computedCrc; }
    // The path of the last plain file read or container written, and the text from the
    // last plain file's last '.' to the end of its path.
    const std::string& path() const { return m_path; }
    const std::string& extension() const { return m_extension; }

private:
    void readContainer(std::FILE* file, std::uint64_t size, const std::string& path);

    // The content and one 0 byte after it.
    std::vector<std::uint8_t> m_bytes;
    std::uint32_t m_count = 0;
    std::uint8_t m_encryptId = 0;
    std::uint32_t m_storedCrc = 0;
    std::uint32_t m_computedCrc = 0;
    std::string m_path;
    std::string m_extension;
};
