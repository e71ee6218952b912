#pragma once
#include "common/support/ByteZoz.h"
#include "runtime/protocol/codec/BemMessage.h"
#include "runtime/protocol/codec/TransferPayloads.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <vector>

namespace QCCompLib {

// Devices announce the transfer length; the host must not let one message make it reserve
// unbounded memory. The largest sampled run a device sends is well below these.
constexpr std::uint32_t kMdtMaxTotalLength = 1u << 20;
constexpr std::uint32_t kMdtMaxSampleCount = kMdtMaxTotalLength / 2;
constexpr std::size_t kMdtMaxOpenTransfers = 16;
constexpr std::uint32_t kMdtSampleFormatCode = 0x1000;

class IMDTContainerObserver {
public:
    virtual void onTransferError(std::uint8_t transferId, int code) = 0;
    virtual void onTransferStarted(std::uint8_t transferId) = 0;
    virtual void onTransferComplete(std::uint8_t transferId) = 0;

protected:
    ~IMDTContainerObserver() = default;
};

// The state of one open transfer.
class MDT_Deserialiser {
public:
    MDT_Deserialiser() = default;
    virtual ~MDT_Deserialiser();
    MDT_Deserialiser(const MDT_Deserialiser&) = delete;
    MDT_Deserialiser& operator=(const MDT_Deserialiser&) = delete;

    std::uint8_t ended = 0;
    // Counted in full for every block of this transfer, even when part of it did not fit.
    std::uint64_t bytesReceived = 0;
    std::vector<std::uint8_t> details;
    std::uint8_t transferId = 0;
    std::uint8_t channelId = 0;
    std::uint8_t maxBytesPerFrame = 0;
    std::uint32_t totalLength = 0;
    std::uint8_t defaultValue = 0;
    std::uint8_t crcSize = 0;
    ByteZoz data {};
    BemHeader header {};
    // The end check's outcome: 0, or why the transfer is not whole.
    int endResult = 0;
};

class IMDT_Container {
public:
    virtual bool addObserver(IMDTContainerObserver* observer) = 0;
    virtual bool removeObserver(IMDTContainerObserver* observer) = 0;
    virtual int startTransfer(const MdtStartResult& start) = 0;
    virtual int endTransfer(const MdtEndResult& end) = 0;
    virtual int addDataBlock(const MdtDataBlock& block) = 0;
    virtual void takeTransfer(std::uint8_t transferId, MDT_Deserialiser** out) = 0;

protected:
    ~IMDT_Container() = default;
};

// Assembles the open transfers. Not locked: its registry serialises every call.
class MDT_Container : public IMDT_Container {
public:
    MDT_Container() = default;
    virtual ~MDT_Container();
    MDT_Container(const MDT_Container&) = delete;
    MDT_Container& operator=(const MDT_Container&) = delete;

    bool addObserver(IMDTContainerObserver* observer) override;
    bool removeObserver(IMDTContainerObserver* observer) override;
    // 0, or QVN_ERR_MDT_TOO_LARGE (length or sample count over the limits) / QVN_ERR_MDT_TOO_MANY_OPEN (too many open transfers) /
    // QVN_ERR_BUFFER_NONE_OR_FULL (no memory) when the transfer is refused; a refused restart closes the old one.
    int startTransfer(const MdtStartResult& start) override;
    int endTransfer(const MdtEndResult& end) override;
    int addDataBlock(const MdtDataBlock& block) override;
    void takeTransfer(std::uint8_t transferId, MDT_Deserialiser** out) override;

    std::size_t openCount() const { return m_transfers.size(); }

private:
    void notifyError(std::uint8_t transferId, int code);

    std::list<IMDTContainerObserver*> m_observers;
    std::map<std::uint8_t, MDT_Deserialiser*> m_transfers;
};

// The sample count a format 0x1000 details block announces, or 0 for any other details.
std::uint32_t mdtAnnouncedSampleCount(const std::uint8_t* details, std::size_t length);

} // namespace QCCompLib
