#pragma once
#include "standards/database/DBComposite.h"
#include "standards/database/ui/UiClientBase.h"

namespace StandardsLib {

class DBElementN2KPGN;

// The "N2Ks" component: one element per PGN of the device's PGN table (LibN2K_devicePGNAt)
// that has handled fields, less the builder's excluded device rows.
class DBElementN2KPGNs : public DBComposite, public QuorKitLib::UiClientConcreteBase {
public:
    // excluded: the builder's device PGN table rows left out, not owned; may be null.
    DBElementN2KPGNs(std::int32_t index, std::string name, DBComposite* parent,
        const std::vector<std::uint32_t>* excluded);
    ~DBElementN2KPGNs() override;
    using DBComposite::childCount;
    using DBComposite::children;

    // Title "NMEA 2000 PGNs " and the component name, flagged as a heading.
    void describe(QuorKitLib::TreeNode& node) const override;

    // Rebuilds the elements; a component not named "N2Ks" stays empty.
    void populate();
    // A new element of that PGN table row (LibN2K_pgnAt), or null when one is present or it
    // would have no field.
    DBElementN2KPGN* createPGN(std::uint32_t row);
    void clearTxRx();
    // The element of that PGN number, or null.
    DBElementN2KPGN* findPGN(std::uint32_t pgn) const;

    const std::vector<std::string>& unmappedFields() const { return unmapped_; }
    const std::vector<std::string>& repeatedFields() const { return repeated_; }

private:
    const std::vector<std::uint32_t>* excluded_;
    std::vector<std::string> unmapped_;
    std::vector<std::string> repeated_;
};

} // namespace StandardsLib
