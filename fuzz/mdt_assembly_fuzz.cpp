// Transfers of sampled data are assembled from a device's start, data-block and end messages,
// in whatever order and with whatever lengths and indexes the device sends. The input is a
// series of messages, each a kind byte, a length byte and that many bytes; every message goes
// through its decoder and then into the assembly, and each finished transfer is read out.
#include "common/support/ByteZoz.h"
#include "runtime/protocol/codec/TransferPayloads.h"
#include "runtime/protocol/mdt/IMDTObserver.h"
#include "runtime/protocol/mdt/MDTObserverRegistry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct Reader : QCCompLib::IMDTObserver {
    void onTransferData(QCCompLib::IMDT_Data* data) override
    {
        std::unique_ptr<QCCompLib::IMDT_Data> owned(data);
        QCCompLib::MDTSampleFormat format {};
        owned->getFormat(&format);
        for (std::size_t i = 0; i < owned->getValueCount(); ++i)
            sum += owned->getValue(static_cast<int>(i)) + owned->getRawSample(static_cast<int>(i));
        sum += owned->getChannel();
    }
    void onTransferRequested() override { }
    void onTransferError(int code) override { sum += code; }
    double sum = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Reader reader;
    QCCompLib::MDTObserverRegistry registry;
    registry.add(&reader);
    std::size_t at = 0;
    while (at + 2 <= size) {
        const std::uint8_t kind = data[at];
        const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
        // A copy of its own, so that a read past the message shows as an overflow.
        std::vector<std::uint8_t> bytes(data + at + 2, data + at + 2 + length);
        at += 2 + length;
        ByteZoz message;
        byteZozInitView(&message, bytes.data(), bytes.size());
        switch (kind % 3) {
        case 0: {
            auto start = std::make_unique<MdtStartResult>();
            if (bem_decodeMdtStart(&message, start.get()) == 0)
                registry.startTransfer(*start);
            break;
        }
        case 1: {
            auto block = std::make_unique<MdtDataBlock>();
            if (bem_decodeMdtDataBlock(&message, block.get()) == 0)
                registry.addDataBlock(*block);
            break;
        }
        default: {
            MdtEndResult end {};
            if (bem_decodeMdtEnd(&message, &end) == 0)
                registry.endTransfer(end);
            break;
        }
        }
    }
    registry.clear();
    return reader.sum == 0.5 ? 1 : 0;
}
