#pragma once
#include "runtime/support/GatewaySimulator.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

// A gateway's bootloader behind the gateway simulator: it answers the bootloader commands
// (connect, re-synchronise, erase, write, read, CRC, finalise, EEPROM) from a flash memory of
// erase blocks, an EEPROM, the one-time characterisation block at address 0 and the option
// bytes. Tests can make it drop, delay or garble replies and restart in the middle of a run.
namespace QuorKitLib {
class IEncrypt;
}

class BootloaderSimulator {
public:
    using Bytes = GatewaySimulator::Bytes;

    // codecIdGP and codecIdPG name the link's ciphers (0: none; 3 to 7), which a full connect
    // reports and starts: requests from the program are deciphered and replies enciphered as
    // the program's LinkCipher expects, both restarted by a re-synchronisation.
    struct Config {
        std::uint32_t structureId = 4; // 1: erase by blocks; 4: erase by ranges with status reports
        std::uint8_t architectureId = 9; // flash at 0x8000000, 2048-byte erase blocks
        std::uint8_t blockCapacity = 128;
        std::uint32_t bootloaderSize = 0x8000;
        std::uint32_t flashSize = 0x80000;
        std::uint16_t bootloaderVersion = 1040;
        std::uint8_t codecIdGP = 0;
        std::uint8_t codecIdPG = 0;
        std::uint32_t serialId = 1234567;
        std::uint32_t hardwareId = 0x00020001;
        // The ProgramDB sector (the configuration database) that the device's program keeps.
        std::uint32_t programDbSectorId = 0x100001;
        std::uint32_t programDbSize = 8192;
        std::uint8_t programDbBlockSize = 128;
        // The model id its replies carry.
        std::uint16_t modelId = 27;
        // Its header-only replies (to a basic connect, a finalise, a re-synchronisation) carry
        // its serial number, as every other reply's header does; false: they carry 0. Their model
        // id, when not 0, is this one instead of modelId (40: the bootloader's own).
        bool headerOnlyRepliesNameSerial = true;
        std::uint16_t headerOnlyReplyModelId = 0;
    };

    static constexpr std::uint32_t kFlashBase = 0x08000000;
    static constexpr std::uint32_t kEraseBlock = 2048;
    static constexpr std::uint32_t kOptionBytes = 0x1FFFC000;
    static constexpr std::uint32_t kEepromSize = 8064;
    static constexpr std::int32_t kNotConnected = -2297;

    BootloaderSimulator(GatewaySimulator& gateway, Config config);
    ~BootloaderSimulator();
    BootloaderSimulator(const BootloaderSimulator&) = delete;
    BootloaderSimulator& operator=(const BootloaderSimulator&) = delete;

    const Config& config() const { return m_config; }
    // From now on its replies report this serial number (0 or all ones: none) in their header and
    // in the boot information of a full connect, as another unit's bootloader would.
    void setSerialId(std::uint32_t serial);
    std::uint32_t mainAppAddress() const { return kFlashBase + m_config.bootloaderSize; }
    // The unit waits in its bootloader as another host left it there, connected: it takes every
    // command without a connect first.
    void waitInBootloader();

    // The flash bytes at address (0xFF where erased).
    Bytes flash(std::uint32_t address, std::uint32_t length) const;
    // The STM32 CRC of start..end-1 as the bootloader computes it for a CRC request.
    std::uint32_t flashCrc(std::uint32_t start, std::uint32_t end) const;
    Bytes eeprom() const;
    void setEeprom(std::uint32_t address, const Bytes& bytes);
    // The characterisation block (36 bytes) and the option bytes (4).
    Bytes characterisation() const;
    void setCharacterisation(std::uint32_t offset, const Bytes& bytes);
    Bytes optionBytes() const;
    bool isFinalised() const { return m_finalised.load(); }
    // The ProgramDB sector's bytes (0xFF where erased) and the CRC its last finalise carried.
    Bytes programDb() const;
    void setProgramDb(const Bytes& bytes);
    std::uint32_t programDbFinaliseCrc() const;
    // Writes straight into flash, as a test's starting state.
    void preload(std::uint32_t address, const Bytes& bytes);
    // The ProgramDB sector's starting bytes (the rest stays 0xFF).
    void preloadProgramDb(const Bytes& bytes);
    // Answers a ProgramDB request (0xA400 to 0xA404) that came another way than the serial link
    // (carried to a device behind the gateway): false when it is refused.
    bool answerProgramDb(std::uint16_t requestId, const Bytes& in, Bytes& out);

    // Faults. Request ids are the BST id x 256 + BEM id (0xA802 a flash write); 0 means any.
    // The next count replies to the request are not sent / sent with a broken frame checksum.
    void dropReplies(std::uint16_t requestId, int count);
    // The same, armed by the first request of the trigger kind (after it was answered).
    void dropRepliesAfter(std::uint16_t trigger, std::uint16_t requestId, int count);
    void garbleReplies(std::uint16_t requestId, int count);
    // The next count replies to the request are sent twice, the second after the first by the
    // time given (the bootloader answers nothing meanwhile), as a reply repeated on its way.
    void duplicateReplies(std::uint16_t requestId, int count, std::chrono::milliseconds after = {});
    // Every reply waits this long first.
    void setReplyDelay(int ms) { m_delayMs = ms; }
    // While held, requests (the ProgramDB ones carried to a device behind the gateway too) wait
    // unanswered until released; none is lost. A test can look at a run under way for as long as
    // it needs, however fast the run would otherwise end.
    void holdRequests(bool hold);
    // The count-th request of the kind from now (0: of any kind) is held, and every request after
    // it, as holdRequests(true) holds them (the ProgramDB ones carried to a device behind the
    // gateway too); isHolding tells that a request waits now. A test can so do its work at a
    // known step of a run.
    void holdRequestsFrom(std::uint16_t requestId, int count);
    bool isHolding() const;
    // After count more requests of the kind the bootloader restarts: it answers nothing for
    // silentMs, then forgets the connection (commands other than connect are refused with
    // kNotConnected until the host connects again). Flash and EEPROM keep their contents.
    void restartAfter(std::uint16_t requestId, int count, int silentMs);

    // Paces the bootloader's side of the link as a serial line of that many baud (8N1) would:
    // each reply goes out once the request and the reply could have crossed the line. 0 (the
    // default) answers at once.
    void setLineRate(unsigned baud) { m_baud = baud; }
    // Framed bytes of the bootloader requests and of their replies and reports so far.
    std::uint64_t linkBytes() const { return m_linkBytes.load(); }

    // Runs on the simulator's thread after each finalise the bootloader took (once its reply is
    // out): what the device does on its way back to the main application. Without one the
    // device never starts its main application again.
    void setFinaliseAction(std::function<void()> action);

    // A bootloader that has taken over and then hears nothing from the host for this long starts
    // the main application again, as a device's bootloader gives up waiting for a host: when the
    // flash holds a whole application (none erased since the last finalise) and the device has
    // a way back (a finalise action). The application resumes as it was and announces itself
    // once (GatewaySimulator::resumeMainApplication). So a host that still sends the bootloader
    // its keep-alive connects after the finalise, and then leaves it, does not silence the
    // device for good.
    static constexpr std::chrono::milliseconds kGiveUpAfter { 5000 };

    // Misbehaving bootloaders: the next count reads answer for the address 16 bytes on; the
    // next count erases report a range that does not hold the one asked for; every finalise is
    // refused.
    void shiftReadReplies(int count);
    void misreportErases(int count);
    void refuseFinalise(bool refuse) { m_refuseFinalise = refuse; }
    // The next count CRC replies carry a CRC one bit off the flash's.
    void corruptCrcReplies(int count);
    // The next count ProgramDB reads answer one byte fewer than asked.
    void shortenProgramDbReads(int count);
    // ProgramDB reads from the address on are never answered.
    void silenceProgramDbReadsFrom(std::uint32_t address);
    // While set, every ProgramDB read is refused (carried to a device behind the gateway too).
    void refuseProgramDbReads(bool refuse);

    int requestCount(std::uint16_t requestId) const;
    // The ProgramDB requests it took (0xA400 set-sector ... 0xA404 read), counted by id.
    std::map<std::uint16_t, int> programDbRequestCounts() const;
    // ProgramDB reads asked for at the address.
    int programDbReadsAt(std::uint32_t address) const;
    int restarts() const { return m_restarts.load(); }

private:
    bool handle(const Bytes& received);
    // On the simulator's thread between reads: starts the main application again once the
    // bootloader has waited kGiveUpAfter for the host.
    void onTick();
    static Bytes throughCipher(QuorKitLib::IEncrypt* cipher, const Bytes& message, bool encrypt);
    Bytes deciphered(const Bytes& request);
    Bytes enciphered(const Bytes& message);
    // The ProgramDB commands (0xA400 to 0xA404), under the lock; false when the request is refused.
    bool handleProgramDb(std::uint16_t requestId, const Bytes& in, Bytes& out);
    void reply(std::uint16_t requestId, std::uint16_t replyId, const Bytes& payload, std::int32_t error = 0);
    void sendUnsolicited(std::uint16_t messageId, const Bytes& payload);
    // Counts the framed bytes and waits as long as the line would take to carry them.
    void pace(std::size_t replyBytes);
    Bytes connectPayload() const;
    bool flashRange(std::uint32_t address, std::uint32_t length) const;
    std::uint8_t readByte(std::uint32_t address) const;
    void waitWhileHeld();
    // Holds the request when it is the one holdRequestsFrom armed for.
    void holdIfDue(std::uint16_t requestId);

    // The header of a reply to the request, as this bootloader writes it.
    GatewaySimulator::Identity headerIdentity(std::uint16_t requestId, bool headerOnly) const;

    GatewaySimulator& m_gateway;
    Config m_config;
    GatewaySimulator::Identity m_identity; // under m_mutex
    std::atomic<int> m_delayMs { 0 };
    std::atomic<bool> m_finalised { false };
    std::atomic<bool> m_refuseFinalise { false };
    std::atomic<int> m_restarts { 0 };
    std::atomic<unsigned> m_baud { 0 };
    std::atomic<std::uint64_t> m_linkBytes { 0 };
    mutable std::mutex m_holdMutex;
    std::condition_variable m_released;
    bool m_held = false; // under m_holdMutex
    bool m_waiting = false; // under m_holdMutex: a request waits while held
    std::uint16_t m_holdFromId = 0; // under m_holdMutex
    int m_holdCountdown = -1; // under m_holdMutex; -1: not armed
    // Simulator thread only: the request being answered (framed bytes, arrival) and when the
    // paced line is free again.
    std::size_t m_requestBytes = 0;
    std::chrono::steady_clock::time_point m_requestArrival;
    std::chrono::steady_clock::time_point m_lineFreeAt;

    mutable std::mutex m_mutex; // guards what follows
    Bytes m_flash;
    Bytes m_eeprom;
    std::array<std::uint8_t, 36> m_characterisation {};
    std::array<std::uint8_t, 4> m_optionBytes {};
    bool m_connected = false;
    std::map<std::uint16_t, int> m_requestCounts;
    std::map<std::uint16_t, int> m_drops;
    std::map<std::uint16_t, std::pair<std::uint16_t, int>> m_armedDrops;
    std::map<std::uint16_t, int> m_garbles;
    std::map<std::uint16_t, int> m_duplicates;
    std::chrono::milliseconds m_duplicateAfter {};
    int m_shiftReads = 0;
    Bytes m_programDb;
    std::uint32_t m_programDbCrc = 0;
    int m_shortProgramDbReads = 0;
    std::uint32_t m_silentProgramDbFrom = 0xFFFFFFFF;
    bool m_refuseProgramDbReads = false;
    std::map<std::uint32_t, int> m_programDbReads;
    int m_misreportErases = 0;
    int m_corruptCrcs = 0;
    std::uint16_t m_restartId = 0;
    int m_restartCountdown = -1;
    int m_restartSilentMs = 0;
    std::int64_t m_silentUntilMs = 0;
    std::function<void()> m_finaliseAction;
    // The flash holds a whole main application: none of it erased since the last finalise.
    bool m_applicationWhole = true;
    std::chrono::steady_clock::time_point m_lastRequest;
    // Simulator thread only.
    std::unique_ptr<QuorKitLib::IEncrypt> m_commandCipher;
    std::unique_ptr<QuorKitLib::IEncrypt> m_replyCipher;
};
