// Feeds arbitrary bytes, as a device could send them, to every BEM response decoder and to the
// transfer data block decoder. Any read outside the bytes, overflow of a record or undefined
// arithmetic is a finding; result codes are not judged here.
#include "runtime/protocol/codec/BemMessage.h"
#include "runtime/protocol/codec/BootloaderPayloads.h"
#include "runtime/protocol/codec/IdentityPayloads.h"
#include "runtime/protocol/codec/MaintenancePayloads.h"
#include "runtime/protocol/codec/PgnListPayloads.h"
#include "runtime/protocol/codec/ProgramDatabasePayloads.h"
#include "runtime/protocol/codec/ReportPayloads.h"
#include "runtime/protocol/codec/TestJigPayloads.h"
#include "runtime/protocol/codec/TransferPayloads.h"
#include "runtime/protocol/codec/TunnelPayloads.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

template <typename Record, int (*Decoder)(const ByteZoz*, Record*)> void decode(const ByteZoz* message)
{
    auto record = std::make_unique<Record>();
    std::memset(record.get(), 0, sizeof(Record));
    Decoder(message, record.get());
}

// The list answers build up over several messages of one transfer: decode the same bytes twice
// into one record so that the second pass starts from what the first stored.
template <typename Record, int (*Decoder)(const ByteZoz*, Record*)> void decodeTwice(const ByteZoz* message)
{
    auto record = std::make_unique<Record>();
    std::memset(record.get(), 0, sizeof(Record));
    Decoder(message, record.get());
    Decoder(message, record.get());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // A copy of exactly the input, so that the sanitizer sees every byte past its end.
    auto bytes = std::make_unique<std::uint8_t[]>(size ? size : 1);
    if (size)
        std::memcpy(bytes.get(), data, size);
    ByteZoz message;
    byteZozInitView(&message, bytes.get(), size);

    BemHeader header;
    bem_decodeResponseHeader(&message, &header);
    bem_payloadLength(&message);
    BemResult head;
    bem_decodeHeaderOnly(&message, &head);

    decode<HardwareInfoResult, bem_decodeHardwareInfo>(&message);
    decode<OperatingModeResult, bem_decodeOperatingMode>(&message);
    decode<PortFlagsResult, bem_decodePortFlags>(&message);
    decode<PortFlagsResult, bem_decodePortPCodes>(&message);
    decode<TotalTimeResult, bem_decodeTotalTime>(&message);
    decode<PortBaudRateResult, bem_decodePortBaudRate>(&message);
    decode<ByteArrayResult, bem_decodeByteArray>(&message);
    decode<ByteArrayResult, bem_decodeI2cRead>(&message);
    decode<KeyValueResult, bem_decodeKeyValue>(&message);
    decodeTwice<SupportedPgnListResult, bem_decodeSupportedPgnList>(&message);
    decode<ProductInfoResult, bem_decodeProductInfo>(&message);
    decode<ProductInfoResult, bem_decodeProductInfoPart1>(&message);
    decode<ProductInfoTextResult, bem_decodeProductInfoText>(&message);
    decode<CanConfigResult, bem_decodeCanConfig>(&message);
    decode<CanInfoFieldResult, bem_decodeCanInfoField>(&message);
    decode<RxPgnEnableResult, bem_decodeRxPgnEnable>(&message);
    decode<TxPgnEnableResult, bem_decodeTxPgnEnable>(&message);
    decodeTwice<RxPgnListResult, bem_decodeRxPgnList>(&message);
    decodeTwice<TxPgnListResult, bem_decodeTxPgnList>(&message);
    decode<PgnListIdResult, bem_decodePgnListId>(&message);
    decode<PgnListParamsResult, bem_decodePgnListParams>(&message);
    decode<ChannelSettingResult, bem_decodeChannelSetting>(&message);
    decode<SampleRequestResult, bem_decodeSampleRequest>(&message);
    decode<FlagResult, bem_decodeFlag>(&message);

    decode<BootConnectResult, bem_decodeBootConnect>(&message);
    decode<BootEraseResult, bem_decodeBootErase>(&message);
    decode<BootTripleResult, bem_decodeBootTriple>(&message);
    decode<BootReadResult, bem_decodeBootRead>(&message);
    decode<BootWriteResult, bem_decodeBootWrite>(&message);
    decode<ProgramSectorResult, bem_decodeProgramSetSector>(&message);
    decode<ProgramFinaliseResult, bem_decodeProgramFinalise>(&message);
    decode<ProgramReadResult, bem_decodeProgramRead>(&message);
    decode<MdtRequestResult, bem_decodeMdtRequest>(&message);
    decode<MdtStartResult, bem_decodeMdtStart>(&message);
    decode<MdtEndResult, bem_decodeMdtEnd>(&message);
    decode<MdtDataBlock, bem_decodeMdtDataBlock>(&message);
    decode<StartupStatusReport, bem_decodeStartupStatus>(&message);
    decode<ErrorReport, bem_decodeErrorReport>(&message);
    decode<SystemStatusReport, bem_decodeSystemStatus>(&message);
    decode<NegativeAckReport, bem_decodeNegativeAck>(&message);
    decode<EraseReport, bem_decodeEraseReport>(&message);

    // The cursor readers on their own, walking the whole message in mixed widths.
    BemCursor cursor = 0;
    for (unsigned step = 0; step < 64 && cursor != kBemCursorInvalid; ++step) {
        switch (step % 5) {
        case 0:
            bem_readU8(&message, &cursor);
            break;
        case 1:
            bem_readU16(&message, &cursor);
            break;
        case 2:
            bem_readU24(&message, &cursor);
            break;
        case 3:
            bem_readU32(&message, &cursor);
            break;
        default:
            bem_readU64(&message, &cursor);
            break;
        }
    }
    return 0;
}
