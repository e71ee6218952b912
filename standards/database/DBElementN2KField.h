#pragma once
#include "standards/database/DBLeaf.h"
#include "standards/tables/LibN2KRows.h"

namespace StandardsLib {

// One handled field of a PGN element: its 8-byte entry of block 0x10703 carries the field's
// place in the payload and what it feeds in the repository.
class DBElementN2KField : public DBLeaf {
public:
    // fieldRow: the row of the PGN field table; map: the field's repository binding or null;
    // referenceKind: 0 or 1-5 for a field that names another field's reference; instance: the
    // field is an instance field. A binding together with the instance flag, or a reference
    // kind together with it, is inconsistent: QuorErr QVN_ERR_DB_INCONSISTENT_FIELD. A row
    // outside the table: std::out_of_range "DBElementN2KField ctor failed".
    DBElementN2KField(std::uint32_t fieldRow, std::string name, DBComposite* parent, const LibN2KFieldRepoMap_s* map,
        std::uint32_t referenceKind, bool instance);
    ~DBElementN2KField() override;

    void collectRepositoryTypes(std::set<int>& types) const override;
    bool isEnabled() const override;
    int writeEntry(DBMemImage& image, std::uint32_t key) override;
    void describe(QuorKitLib::TreeNode& node) const override;

    const LibN2KPGNField_s& fieldRow() const { return *fieldRow_; }
    int repositoryType() const { return repositoryType_; }
    std::uint32_t referenceKind() const { return referenceKind_; }
    std::uint32_t countSource() const { return countSource_; }
    std::uint8_t referenceField() const { return referenceField_; }
    bool repeated() const { return repeated_ != 0; }
    bool isReference() const { return isReference_ != 0; }
    bool isInstance() const { return isInstance_ != 0; }
    // The 8 bytes of the field's entry.
    void fillEntry(std::uint8_t entry[8]) const;

private:
    const LibN2KPGNField_s* fieldRow_;
    int repositoryType_ = 0;
    std::uint32_t referenceKind_;
    std::uint32_t countSource_ = 0;
    std::uint8_t referenceField_ = 255;
    std::uint8_t repeated_ = 0;
    std::uint8_t critical_ = 0;
    std::uint8_t countsAsValid_ = 0;
    std::uint8_t nullCheck_ = 0;
    std::uint8_t isReference_ = 0;
    std::uint8_t isInstance_;
};

} // namespace StandardsLib
