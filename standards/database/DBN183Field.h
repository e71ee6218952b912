#pragma once
#include "standards/database/DBLeaf.h"
#include "standards/tables/CN183Rows.h"

namespace StandardsLib {

// One field of a sentence element: its 8-byte entry of block 0x10503 carries the field's data
// type, unit and repository binding from the NMEA 0183 field table.
class DBN183Field : public DBLeaf {
public:
    // fieldRow: the row of the NMEA 0183 field table; a row outside the table leaves the field
    // without a row.
    DBN183Field(std::uint32_t fieldRow, std::string name, DBComposite* parent);
    ~DBN183Field() override;

    void collectRepositoryTypes(std::set<int>& types) const override;
    bool isEnabled() const override;
    int writeEntry(DBMemImage& image, std::uint32_t key) override;
    void describe(QuorKitLib::TreeNode& node) const override;

    const CN183Field_s* row() const { return row_; }
    void fillEntry(std::uint8_t entry[8]) const;

private:
    const CN183Field_s* row_ = nullptr;
    std::uint8_t decimals_ = 0;
    std::uint8_t critical_ = 0;
    std::uint8_t countsAsValid_ = 1;
};

} // namespace StandardsLib
