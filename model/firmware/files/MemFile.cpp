#include "model/firmware/files/MemFile.h"

#include "model/firmware/ciphers/CreateEncrypt.h"
#include "model/firmware/files/ProgrammingFileKind.h"

#include "common/checksums/CRC32.h"
#include "common/checksums/CRC32STM32.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/support/ByteZoz.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

[[noreturn]] void failMemFile(int code, const std::string& text)
{
    throw CommonLib::QuorErr(code, text, "MemFile::read");
}

[[noreturn]] void failWrite(int code, const std::string& text)
{
    throw CommonLib::QuorErr(code, text, "MemFile::writeEncrypted");
}

// Runs the cipher over count bytes in place; the container ciphers keep a buffer's length.
void applyCipher(QuorKitLib::IEncrypt& cipher, std::uint8_t* bytes, std::uint64_t count, bool encrypt)
{
    ByteZoz buffer {};
    byteZozInitExternal(&buffer, bytes, count);
    buffer.length = count;
    if (encrypt)
        cipher.encrypt(buffer);
    else
        cipher.decrypt(buffer);
}

std::unique_ptr<QuorKitLib::BaseEncrypt> containerCipher(std::uint8_t id)
{
    return std::unique_ptr<QuorKitLib::BaseEncrypt>(QuorKitLib::createEncrypt(id, true));
}

std::string encryptIdText(std::uint8_t id)
{
    return "Unknown encrypt id " + std::to_string(id);
}

} // namespace

bool MemFile::isContainerEncryptId(std::uint8_t id)
{
    // Id 7 turns a buffer into a longer package, which the fixed CRC word and in-place payload
    // cannot hold; the other ids have no cipher, and reading them as plaintext would take a
    // file of some other cipher for a damaged one.
    return id == 0 || (id >= 3 && id <= 6);
}

std::uint32_t MemFile::containerCrc(std::uint8_t encryptId, const std::uint8_t* bytes, std::uint64_t count)
{
    if (encryptId <= 4) {
        CommonLib::CRC32 crc;
        return crc.update(bytes, count);
    }
    DeviceLib::CRC32STM32 crc;
    crc.updateBytes(bytes, count);
    return crc.value();
}

void MemFile::clear()
{
    m_bytes.clear();
    m_bytes.shrink_to_fit();
    m_count = 0;
}

void MemFile::read(const std::string& path, std::uint64_t maxSize)
{
    clear();
    // Opened without waiting and checked before reading: a named pipe or a device would block
    // the open or the read for as long as nobody writes to it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        failMemFile(QVN_ERR_FILE_CANNOT_OPEN, "Cannot open file " + path);
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
        ::close(fd);
        failMemFile(QVN_ERR_FILE_CANNOT_OPEN, "Cannot open file " + path + " - not a regular file");
    }
    std::unique_ptr<std::FILE, FileCloser> file(::fdopen(fd, "rb"));
    if (!file) {
        ::close(fd);
        failMemFile(QVN_ERR_FILE_CANNOT_OPEN, "Cannot open file " + path);
    }
    if (std::fseek(file.get(), 0, SEEK_END) != 0)
        failMemFile(QVN_ERR_FILE_CANNOT_OPEN, "Cannot read file " + path);
    const long size = std::ftell(file.get());
    if (size < 0)
        failMemFile(QVN_ERR_FILE_CANNOT_OPEN, "Cannot read file " + path);
    if (size == 0)
        failMemFile(QVN_ERR_FILE_SIZE_ZERO, "Cannot open file - file size is zero");
    if (static_cast<std::uint64_t>(size) >= maxSize)
        failMemFile(QVN_ERR_FILE_TOO_BIG, "Cannot open file - bigger than MaxFileSize");
    std::rewind(file.get());
    if (isEncipheredFileKind(path)) {
        readContainer(file.get(), static_cast<std::uint64_t>(size), path);
        return;
    }
    m_bytes.assign(static_cast<std::size_t>(size) + 1, 0);
    if (std::fread(m_bytes.data(), 1, static_cast<std::size_t>(size), file.get()) != static_cast<std::size_t>(size)) {
        clear();
        failMemFile(QVN_ERR_FILE_CANNOT_OPEN, "Cannot read file " + path);
    }
    m_count = static_cast<std::uint32_t>(size);
    m_path = path;
    if (const auto dot = path.rfind('.'); dot != std::string::npos)
        m_extension = path.substr(dot);
}

void MemFile::readContainer(std::FILE* file, std::uint64_t size, const std::string& path)
{
    if (size < containerHead)
        failMemFile(QVN_ERR_FILE_CONTAINER_SHORT, "Cannot open file " + path + " - too short for a programming file");
    std::uint8_t head[containerHead];
    if (std::fread(head, 1, containerHead, file) != containerHead)
        failMemFile(QVN_ERR_FILE_CANNOT_OPEN, "Cannot read file " + path);
    const std::uint8_t id = head[0];
    if (!isContainerEncryptId(id))
        failMemFile(QVN_ERR_FILE_UNKNOWN_ENCRYPT_ID, encryptIdText(id) + " in file " + path);

    const std::uint64_t payload = size - containerHead;
    m_bytes.assign(static_cast<std::size_t>(payload) + 1, 0);
    if (std::fread(m_bytes.data(), 1, static_cast<std::size_t>(payload), file) != payload) {
        clear();
        failMemFile(QVN_ERR_FILE_CANNOT_OPEN, "Cannot read file " + path);
    }
    m_encryptId = id;
    // One cipher runs over the CRC word and then the payload: its key stream carries on.
    const auto cipher = containerCipher(id);
    applyCipher(*cipher, head + 1, 4, false);
    applyCipher(*cipher, m_bytes.data(), payload, false);
    m_count = static_cast<std::uint32_t>(payload);
    m_storedCrc = static_cast<std::uint32_t>(head[1]) | static_cast<std::uint32_t>(head[2]) << 8
        | static_cast<std::uint32_t>(head[3]) << 16 | static_cast<std::uint32_t>(head[4]) << 24;
    m_computedCrc = containerCrc(id, m_bytes.data(), payload);
    if (m_storedCrc != m_computedCrc)
        failMemFile(QVN_ERR_FILE_BAD_CRC, "Bad file CRC!");
}

void MemFile::writeEncrypted(
    const std::string& path, const std::uint8_t* data, std::uint64_t size, std::uint8_t encryptId)
{
    if (!isEncipheredFileKind(path))
        failWrite(QVN_ERR_FILE_NOT_CONTAINER, "Not an encrypted type!");
    if (size == 0 || data == nullptr)
        failWrite(QVN_ERR_FILE_NOT_CONTAINER, "No file data!");
    if (!isContainerEncryptId(encryptId))
        failWrite(QVN_ERR_FILE_UNKNOWN_ENCRYPT_ID, encryptIdText(encryptId));
    m_path = path;
    m_encryptId = encryptId;

    std::vector<std::uint8_t> container(static_cast<std::size_t>(size) + containerHead);
    container[0] = encryptId;
    m_storedCrc = containerCrc(encryptId, data, size);
    for (unsigned i = 0; i < 4; ++i)
        container[1 + i] = static_cast<std::uint8_t>(m_storedCrc >> (8 * i));
    std::memcpy(container.data() + containerHead, data, static_cast<std::size_t>(size));
    const auto cipher = containerCipher(encryptId);
    applyCipher(*cipher, container.data() + 1, 4, true);
    applyCipher(*cipher, container.data() + containerHead, size, true);

    // A fresh file of its own beside the path, so that the rename cannot cross file systems
    // and a reader never sees a half-written container.
    std::string temporary = path + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    const std::string cannotWrite = "Can't write file \"" + path + "\" - handle invalid";
    if (fd < 0)
        failWrite(QVN_ERR_FILE_CANNOT_OPEN, cannotWrite);
    // mkostemp makes the file readable by its owner only; the container gets the mode a file
    // created the ordinary way has under the usual umask of 022.
    bool written = ::fchmod(fd, 0644) == 0;
    for (std::size_t done = 0; written && done < container.size();) {
        const ssize_t n = ::write(fd, container.data() + done, container.size() - done);
        if (n <= 0)
            written = false;
        else
            done += static_cast<std::size_t>(n);
    }
    written = written && ::fsync(fd) == 0;
    written = ::close(fd) == 0 && written;
    if (!written) {
        ::unlink(temporary.c_str());
        failWrite(QVN_ERR_FILE_CANNOT_OPEN, cannotWrite);
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        failWrite(QVN_ERR_RENAME_FAILED, "Can't write file \"" + path + "\" - rename failed");
    }
}

const std::uint8_t* MemFile::find(const void* pattern, std::uint64_t length) const
{
    if (m_count == 0 || length > m_count)
        return nullptr;
    const auto* wanted = static_cast<const std::uint8_t*>(pattern);
    const auto* end = m_bytes.data() + m_count;
    const auto* at = std::search(m_bytes.data(), end, wanted, wanted + length);
    return at == end && length != 0 ? nullptr : at;
}
