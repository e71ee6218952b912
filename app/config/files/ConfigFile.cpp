/*
 * Moves a configuration's text between UTF-8 in memory and the length-prefixed form on disk.
 * Reading checks the name, the kind and the size of the file before its bytes are decoded, and can
 * report stored values that were no characters, which noCharactersText turns into a message.
 * Writing encodes first, then fills a temporary file that replaces the target in one rename, so a
 * failed step leaves the old file in place. Failures come back as codes that configFileErrorText
 * words for the user.
 */
#include "app/config/files/ConfigFile.h"

#include "app/config/files/ArchiveString.h"
#include "app/config/files/LegacyCodePage.h"
#include "app/config/files/ConfigFileErrors.h"
#include "common/support/DegreeSigns.h"
#include "common/support/ShownText.h"
#include "platform/files/FileMode.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>

namespace {

// Closes the descriptor it holds when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would close the same descriptor a second time.
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return m_fd; }
    // Closes now; false when the close reported a failed write.
    bool close()
    {
        const int fd = m_fd;
        // Cleared whatever the close gives, so that the destructor does not close a number that
        // may by then belong to another file.
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool writeAll(int fd, std::string_view bytes)
{
    // write may take fewer bytes than asked: the view is cut by what was taken and the rest goes
    // in the next round. A call that a signal interrupted before it wrote anything is repeated.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

CommonLib::JsonLimits_s configJsonLimits()
{
    // A limit not set here keeps the default that JsonLimits_s gives it.
    CommonLib::JsonLimits_s limits;
    limits.maxDepth = kConfigMaxNesting;
    limits.maxValues = kConfigMaxValues;
    limits.maxStringBytes = kConfigMaxTextBytes;
    return limits;
}

bool isConfigFileName(std::string_view path)
{
    const std::string_view extension = ".quoc";
    // This also keeps the index in the last line from going below zero.
    if (path.size() <= extension.size())
        return false;
    const std::string_view end = path.substr(path.size() - extension.size());
    for (std::size_t i = 0; i < extension.size(); ++i) {
        const char c = end[i];
        // Only ASCII capitals are folded, whatever the locale: "A.QUOC" passes as "A.quoc" does.
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != extension[i])
            return false;
    }
    // ".quoc" alone, or a folder's ".quoc", names no configuration.
    return path[path.size() - extension.size() - 1] != '/';
}

std::string encodeConfigFile(std::string_view text)
{
    // Done before a form is chosen, so that the narrow and the wide form start from the same text.
    const std::string written = CommonLib::withoutDegreeSigns(std::string(text));
    if (std::optional<std::string> legacy = utf8InLegacyCodePage(written))
        return encodeArchiveString(*legacy);
    // A character the code page lacks: the wide form holds every one. Only text that is no UTF-8
    // at all is written narrow, with '?' in place of what is not.
    if (std::optional<std::u16string> units = utf8ToUtf16(written))
        return encodeWideArchiveString(*units);
    return encodeArchiveString(utf8ToLegacyCodePage(written));
}

int decodeConfigFile(std::string_view bytes, std::string& text, std::vector<NoCharacter_s>* noCharacters)
{
    // Cleared first, so that a truncated file leaves no text from an earlier call.
    text.clear();
    ArchiveString stored;
    const int rc = decodeArchiveString(bytes, stored);
    if (rc != QVN_SUCCESS)
        return rc;
    text = stored.wide ? utf16ToUtf8(stored.units, noCharacters) : legacyCodePageToUtf8(stored.narrow, noCharacters);
    return QVN_SUCCESS;
}

std::string noCharactersText(const std::string& text, const std::vector<NoCharacter_s>& noCharacters)
{
    if (noCharacters.empty())
        return {};
    const NoCharacter_s& first = noCharacters.front();
    // The first speaks for all: a file is decoded as wide or as narrow throughout, so the two
    // kinds do not mix.
    const bool wide = first.wide;
    // first.at is an offset into text, so both must come from the same decode; with two line
    // breaks before it, the line is 3.
    const std::size_t line = 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + first.at, '\n'));
    // Room for "0xD800" and its NUL, 7 bytes.
    char value[8];
    std::snprintf(value, sizeof value, wide ? "0x%04X" : "0x%02X", first.value);
    const std::string what = wide ? "UTF-16 code unit" : "byte";
    const std::string kind = wide ? "a lone surrogate" : "undefined in its code page";
    const std::string where = std::string(value) + " on line " + std::to_string(line);
    const std::size_t count = noCharacters.size();
    return (count == 1 ? "The file's text holds a " + what + " that is no character (" + where + ", " + kind
                          + "). It stands as"
                       : "The file's text holds " + std::to_string(count) + " " + what + "s that are no character "
                          + "(the first " + where + ", " + kind + "). Each stands as")
        + " the replacement character '" + kReplacementCharacter
        + "' (U+FFFD), which a save writes in its place, and the configuration counts as changed until it is "
          "saved.";
}

int readConfigFile(const std::string& path, std::string& text, std::vector<NoCharacter_s>* noCharacters)
{
    text.clear();
    if (!isConfigFileName(path))
        return QVN_ERR_CFG_FILE_NOT_QUOC;
    // Opened without waiting, so that a FIFO given as the file cannot hold the program up.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (file.get() < 0)
        return QVN_ERR_FILE_CANNOT_OPEN;
    struct stat status {};
    // Asked of the open descriptor and not of the path, so that the checks below concern the very
    // file that is read, even if its name passes to another meanwhile.
    if (::fstat(file.get(), &status) != 0)
        return QVN_ERR_FILE_CANNOT_OPEN;
    if (!S_ISREG(status.st_mode))
        return QVN_ERR_CFG_FILE_NOT_REGULAR;
    if (static_cast<std::uint64_t>(status.st_size) > kConfigFileMaxBytes)
        return QVN_ERR_FILE_TOO_BIG;
    std::string bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return QVN_ERR_FILE_CANNOT_OPEN;
        }
        if (got == 0)
            break;
        // Appended before the check, so bytes can pass the limit by one buffer, 64 KiB, at most.
        bytes.append(buffer, static_cast<std::size_t>(got));
        // A file that grew since it was measured is held to the same limit.
        if (bytes.size() > kConfigFileMaxBytes)
            return QVN_ERR_FILE_TOO_BIG;
    }
    return decodeConfigFile(bytes, text, noCharacters);
}

int writeConfigFile(const std::string& path, std::string_view text)
{
    const std::string bytes = encodeConfigFile(text);
    // A name of its own beside the target (same file system, so the rename is atomic), made
    // anew (O_EXCL) so that nothing already there is written through; a new file gets the
    // user's usual permissions, a replaced one keeps its own.
    static std::atomic<unsigned> counter { 0 };
    std::string temporary;
    int fd = -1;
    // Only a name already taken is worth another try; any other error ends the loop with fd still
    // negative.
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        // The process id keeps two running programs apart, the counter two saves within one.
        temporary = path + ".saving-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    FileDescriptor file(fd);
    if (file.get() < 0)
        return QVN_ERR_CFG_FILE_NOT_WRITTEN;
    const auto mode = PlatformLib::regularFileMode(path);
    // The order matters: the bytes are written and synced before the rename, so that after a crash
    // the target's name does not stand for a half-written file. The chain stops at its first
    // failure. Where no mode was found, the one given by open stays.
    const bool written
        = writeAll(file.get(), bytes) && (!mode || ::fchmod(file.get(), *mode) == 0) && ::fsync(file.get()) == 0;
    // close stands first in the condition so that it runs even after a failed write; the rename is
    // reached only when everything before it succeeded.
    if (!file.close() || !written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        // The caller tells the user what the system said of the step that failed.
        const int failed = errno;
        std::remove(temporary.c_str());
        // Put back because std::remove may set errno itself.
        errno = failed;
        return QVN_ERR_CFG_FILE_NOT_WRITTEN;
    }
    return QVN_SUCCESS;
}

std::string configFileErrorText(int code, const std::string& path, const std::string& why)
{
    // A path of outside words, which may be long: shown as a box can hold it, its file's name kept.
    const std::string file = "'" + CommonLib::shownShortened(path, kShownPathLength) + "'";
    const std::string notConfiguration = file + " is not a configuration file: ";
    // For the base model, family and translate type codes, why is a part of the sentence, so the
    // caller must fill it. For damaged JSON and a failed write it is optional, and the other codes
    // ignore it.
    switch (code) {
    case QVN_ERR_FILE_CANNOT_OPEN:
        return file + " could not be opened: it is missing or may not be read.";
    case QVN_ERR_CFG_FILE_NOT_QUOC:
        return notConfiguration + "its name does not end in \".quoc\".";
    case QVN_ERR_CFG_FILE_NOT_REGULAR:
        return file + " is not a file.";
    case QVN_ERR_FILE_TOO_BIG:
        return notConfiguration + "it is larger than a configuration can be ("
            + std::to_string(kConfigFileMaxBytes / 1024) + " KiB).";
    case QVN_ERR_CFG_FILE_TRUNCATED:
        return notConfiguration + "it ends before the configuration it holds, so it is damaged.";
    case QVN_ERR_CFG_FILE_NOT_JSON:
        return notConfiguration + "it is damaged" + (why.empty() ? std::string() : " (" + why + ")") + ".";
    case QVN_ERR_CFG_FILE_TOO_DEEP:
        return notConfiguration + "it nests deeper than any configuration.";
    case QVN_ERR_CFG_FILE_TOO_MANY_VALUES:
        return notConfiguration + "it holds more values than any device takes.";
    case QVN_ERR_CFG_FILE_TEXT_TOO_LONG:
        return notConfiguration + "it holds a text longer than any device takes.";
    case QVN_ERR_CFG_FILE_BASE_MODEL:
        return notConfiguration + "its base model \"" + why + "\" is not a whole number from 0 to 65535.";
    case QVN_ERR_CFG_FILE_NO_BASE_MODEL:
        return notConfiguration
            + "it does not say which device it configures: it has no base model (\"base_model_id\").";
    case QVN_ERR_CFG_FILE_FAMILY:
        return notConfiguration + "its " + why + " is no device whose configuration this program keeps.";
    case QVN_ERR_CFG_FILE_TRANSLATE_TYPE:
        return notConfiguration + why + ".";
    case QVN_ERR_CFG_FILE_NOT_WRITTEN:
        return file + " could not be written" + (why.empty() ? std::string() : " (" + why + ")")
            + "; a file that was there is unchanged.";
    // A code without a sentence of its own still reaches the user as its number.
    default:
        return file + " could not be read (code " + std::to_string(code) + ").";
    }
}
