#pragma once
#include "standards/database/DBComposite.h"
#include "standards/database/ui/UiClientBase.h"
#include "standards/tables/LibN2KRows.h"

namespace StandardsLib {

class DBElementN2KField;

// The values of a PGN's 16-byte entry of block 0x10702.
struct DBN2KPGNEntry_s {
    std::uint32_t pgn;
    std::uint16_t firstField; // final index of the first enabled field; 0xFFFF none
    std::uint8_t fieldCount;
    std::uint8_t size;
    std::uint8_t tupleIndex;
    std::uint8_t tupleSize;
    std::uint8_t tupleBits;
    std::uint8_t countSource;
    std::uint8_t group;
    std::uint8_t flags; // bit 7 transmit, bit 6 receive, bits 0-2 priority
    std::uint16_t period;
};

// One PGN of the "N2Ks" component: whether the device transmits and receives it, at which
// period and priority, and its handled fields as children.
class DBElementN2KPGN : public DBComposite, public QuorKitLib::UiClientConcreteBase {
public:
    // row: the PGN table row. The handled fields are added at once; unmapped and repeated
    // receive the texts "<pgn>-<position>" of the fields added without a repository binding.
    DBElementN2KPGN(std::uint32_t row, std::string name, DBComposite* parent, std::vector<std::string>* unmapped,
        std::vector<std::string>* repeated);
    ~DBElementN2KPGN() override;
    using DBComposite::childCount;
    using DBComposite::children;

    bool isEnabled() const override { return tx_ != 0 || rx_ != 0; }
    int writeEntry(DBMemImage& image, std::uint32_t key) override;
    void describe(QuorKitLib::TreeNode& node) const override;
    // The caption: the PGN name.
    std::string label() const override { return pgnName(); }

    void setTx(std::uint8_t tx) { tx_ = tx; }
    void setRx(std::uint8_t rx) { rx_ = rx; }
    std::uint8_t tx() const { return tx_; }
    std::uint8_t rx() const { return rx_; }
    void setTxPeriod(std::uint32_t period) { period_ = period; }
    std::uint32_t getTxPeriod() const { return period_; }
    void setPriority(std::uint8_t priority) { priority_ = priority; }
    std::uint8_t priority() const { return priority_; }
    std::string pgnName() const;
    const LibN2KPGN_s* row() const { return row_; }
    std::uint32_t size() const { return size_; }

    // Adds a field element unless one of that row is present, then recomputes the tuple.
    void addField(std::uint32_t fieldRow, const LibN2KFieldRepoMap_s* map, std::uint32_t referenceKind, bool instance);
    void computeTuple();
    // The entry's values; std::out_of_range "Assert_Range: Overflowing range" when one does not
    // fit its field.
    DBN2KPGNEntry_s fillEntry();

    std::uint32_t tupleIndex() const { return tupleIndex_; }
    std::uint32_t tupleSize() const { return tupleSize_; }
    std::uint32_t tupleBits() const { return tupleBits_; }
    std::uint32_t countSource() const { return countSource_; }

    // Change marks of the PGN grid and of a merge with a device's settings.
    std::uint8_t rxEdited = 0, txEdited = 0, rateEdited = 0;
    std::uint8_t rxDiffers = 0, txDiffers = 0, rateDiffers = 0;

private:
    void clearTuple();

    std::uint8_t tx_ = 0;
    std::uint8_t rx_ = 0;
    const LibN2KPGN_s* row_ = nullptr;
    std::uint32_t size_ = 255;
    std::uint32_t period_ = 0xFFFF;
    std::uint8_t priority_ = 0;
    std::uint8_t group_ = 255;
    std::uint32_t tupleIndex_ = 255;
    std::uint32_t tupleSize_ = 0;
    std::uint32_t tupleBits_ = 0;
    std::uint32_t countSource_ = 0;
};

} // namespace StandardsLib
