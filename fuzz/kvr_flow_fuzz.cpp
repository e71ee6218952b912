// Runs the KVR-1 file sender through a whole transfer against a link whose device answers each
// message the sender sends with frames taken from the input: a sequence of flow-control frames
// (ACK, XON, XOFF to any position, XOFF ACK, unknown codes), from the device or from another
// sender, plain or inside a bus message, and raw bytes as the link could deliver them. The
// sender's reading of every frame, its waits, its XOFF handling and its end are driven.
//
// Input: one byte choosing the file (size) and whether the device is on the bus, then for each
// message the sender sends, a count of frames (0-3) and the frames:
//   0x00-0x7F  a raw BST message of that many bytes (id, length, payload), as the link gives it;
//   0x80-0xFF  a flow-control frame made here: code, then a 32-bit position; bit 0 set makes it
//              come from another sender than the device.
// Once the input is spent the device acknowledges every block, so every run ends.
//
// Findings: a block outside the file or not holding the file's bytes, a send after the end, an
// end other than once, a transfer reported complete whose end record does not describe the file,
// or a transfer that does not end.
#include "app/maintenance/kvr/KVR.h"
#include "app/maintenance/kvr/KvrMessages.h"
#include "common/checksums/CRC32STM32.h"
#include "common/fsm/FSMEvent.h"
#include "common/fsm/IFSMEventObserver.h"
#include "common/logging/ILogger.h"
#include "model/devices/NMEADeviceInfo.h"
#include "runtime/protocol/TrafficInterfaces.h"
#include "runtime/protocol/codec/BstN2kWrap.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kBusAddress = 60;
constexpr std::uint8_t kOtherAddress = 61;
const std::size_t kFileSizes[] = { 0, 1, 450, 1000 };

std::vector<std::string> g_files;
std::vector<Bytes> g_contents;

Bytes fileBytes(std::size_t size)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
    return bytes;
}

std::uint32_t u32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8
        | static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// The whole transfer as the link sees it; answers each send from the input.
class ScriptedLink : public QCCompLib::IBST {
public:
    ScriptedLink(const std::uint8_t* data, std::size_t size, bool viaBus, const Bytes& file)
        : m_data(data)
        , m_size(size)
        , m_viaBus(viaBus)
        , m_file(file)
    {
    }
    int addObserver(QCCompLib::IBstObserver* observer) override
    {
        m_observer = observer;
        return 0;
    }
    int clearObservers() override { return 0; }
    int removeObserver(QCCompLib::IBstObserver*) override
    {
        m_observer = nullptr;
        return 0;
    }
    int send(std::uint8_t bstId, std::uint8_t length, const void* payload) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(payload);
        Bytes inner = m_viaBus ? unwrap(bstId, bytes, length) : Bytes { bstId, length };
        if (!m_viaBus)
            inner.insert(inner.end(), bytes, bytes + length);
        if (ended())
            __builtin_trap(); // nothing goes to the device after the end
        check(inner);
        answer(inner);
        return 0;
    }

    void onComplete(int code)
    {
        std::lock_guard lock(m_mutex);
        if (m_completions++ > 0)
            __builtin_trap();
        m_code = code;
        m_changed.notify_all();
    }
    bool waitForEnd()
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_completions > 0; });
    }
    // A transfer reported complete has sent an end record that describes the file.
    void checkEnd()
    {
        if (m_code != 0)
            return;
        DeviceLib::CRC32STM32 checksum;
        checksum.updateBytes(m_file.data(), m_file.size());
        if (!m_endSeen || m_endCount != m_file.size() || m_endChecksum != checksum.value())
            __builtin_trap();
    }

private:
    bool ended()
    {
        std::lock_guard lock(m_mutex);
        return m_completions > 0;
    }
    // The inner message of a 0x94 send request: id, length, payload.
    static Bytes unwrap(std::uint8_t bstId, const std::uint8_t* bytes, std::size_t length)
    {
        // priority, PGN (3), destination, data length, then the maker's header (2), id, length.
        if (bstId != kvr::kN2kSendId || length < 10 || bytes[5] + std::size_t { 6 } > length)
            __builtin_trap();
        const std::uint8_t* data = bytes + 6;
        Bytes inner { data[2], data[3] };
        if (std::size_t { data[3] } + 4 > bytes[5])
            __builtin_trap();
        inner.insert(inner.end(), data + 4, data + 4 + data[3]);
        return inner;
    }
    void check(const Bytes& message)
    {
        if (message[0] == kvr::kTransferId && message.size() > 10) {
            const std::uint32_t offset = u32(&message[5]);
            const std::size_t length = message.size() - 10;
            if (offset >= m_file.size() || length != std::min<std::size_t>(kvr::kBlockSize, m_file.size() - offset)
                || !std::equal(message.begin() + 10, message.end(), m_file.begin() + offset))
                __builtin_trap();
        } else if (message[0] == kvr::kMdtId && message.size() >= 24 && message[2] == 0x01) {
            m_endSeen = true;
            m_endCount = u32(&message[16]);
            m_endChecksum = u32(&message[20]);
        }
    }
    bool take(std::size_t count, const std::uint8_t*& bytes)
    {
        if (m_size - m_at < count)
            return false;
        bytes = m_data + m_at;
        m_at += count;
        return true;
    }
    void deliver(Bytes message)
    {
        ByteZoz zoz;
        byteZozInitView(&zoz, message.data(), message.size());
        if (m_observer != nullptr)
            m_observer->onBstMessage(&zoz);
    }
    // A flow-control payload as the device, or another sender, puts it on the link.
    Bytes flowFrame(const Bytes& payload, bool fromDevice) const
    {
        Bytes inner { kvr::kTransferId, static_cast<std::uint8_t>(payload.size()) };
        inner.insert(inner.end(), payload.begin(), payload.end());
        if (!m_viaBus && fromDevice)
            return inner;
        // A bus message: priority, PGN 126720, destination, source, reserved, data length, data.
        Bytes data { kMakerProprietaryHeader & 0xFF, kMakerProprietaryHeader >> 8 };
        data.insert(data.end(), inner.begin(), inner.end());
        Bytes busPayload { 2, 0x00, 0xEF, 0x01, 0xFF, fromDevice ? kBusAddress : kOtherAddress, 0, 0, 0, 0,
            static_cast<std::uint8_t>(data.size()) };
        busPayload.insert(busPayload.end(), data.begin(), data.end());
        Bytes message { kvr::kN2kReceivedId, static_cast<std::uint8_t>(busPayload.size()) };
        message.insert(message.end(), busPayload.begin(), busPayload.end());
        return message;
    }
    void answer(const Bytes& sent)
    {
        const std::uint8_t* count = nullptr;
        if (!take(1, count)) {
            // The input is spent: a device that takes every block.
            if (sent[0] == kvr::kTransferId && sent.size() > 10)
                deliver(flowFrame({ kvr::kAck }, true));
            return;
        }
        for (int frame = 0; frame < (*count & 3); ++frame) {
            const std::uint8_t* kind = nullptr;
            const std::uint8_t* bytes = nullptr;
            if (!take(1, kind))
                return;
            if (*kind < 0x80) {
                if (!take(*kind, bytes))
                    return;
                deliver(Bytes(bytes, bytes + *kind));
            } else {
                if (!take(5, bytes))
                    return;
                deliver(flowFrame({ bytes[0], 0, 0, bytes[1], bytes[2], bytes[3], bytes[4] }, (*kind & 1) == 0));
            }
        }
    }

    const std::uint8_t* m_data;
    const std::size_t m_size;
    std::size_t m_at = 0;
    const bool m_viaBus;
    const Bytes& m_file;
    QCCompLib::IBstObserver* m_observer = nullptr;
    bool m_endSeen = false;
    std::uint32_t m_endCount = 0;
    std::uint32_t m_endChecksum = 0;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_completions = 0;
    int m_code = 0;
};

class Completion : public CommonLib::IFSMEventObserver {
public:
    explicit Completion(ScriptedLink& link)
        : m_link(link)
    {
    }
    void onEvent(std::shared_ptr<CommonLib::FSMEvent> event) override
    {
        if (event->name() == "OnComplete")
            m_link.onComplete(event->code());
    }

private:
    ScriptedLink& m_link;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char folder[] = "/tmp/kvr-flow-fuzz-XXXXXX";
    if (::mkdtemp(folder) == nullptr)
        std::abort();
    for (const std::size_t size : kFileSizes) {
        g_files.push_back(std::string(folder) + "/firmware-" + std::to_string(size) + ".bin");
        g_contents.push_back(fileBytes(size));
        std::ofstream out(g_files.back(), std::ios::binary);
        out.write(reinterpret_cast<const char*>(g_contents.back().data()),
            static_cast<std::streamsize>(g_contents.back().size()));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t file = data[0] & 3;
    const bool viaBus = (data[0] & 4) != 0;
    ScriptedLink link(data + 1, size - 1, viaBus, g_contents[file]);
    Completion completion(link);
    {
        // A device silent after a block is given up at once: the run stays quick.
        BLLayer::KVR sender(&link, std::chrono::milliseconds(0));
        auto device = std::make_shared<QuorKitLib::NMEADeviceInfo>(
            QuorKitLib::NMEAname(0xC0328700222A0001ull), viaBus ? kBusAddress : 35, true, true, !viaBus);
        if (sender.start(std::make_shared<CommonLib::NullLogger>(), &completion, g_files[file], device) != 0)
            __builtin_trap();
        if (!link.waitForEnd())
            __builtin_trap();
    }
    link.checkEnd();
    return 0;
}
