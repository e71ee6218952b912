#pragma once
#include "standards/database/DBComposite.h"

namespace StandardsLib {

class DBElementN2KPGNs;
class DBN183Sentences;
class DBEl_AnlgIns;

// The root of a database's component tree, named by the database name; its children are the
// components "N2Ks", "N183s" and "AnlgIns".
class DBComponent : public DBComposite {
public:
    explicit DBComponent(std::string databaseName);

    // The title is the database name, flagged as a heading.
    void describe(QuorKitLib::TreeNode& node) const override;

    // Numbers every component's enabled elements and fields; called before every image build
    // and every describe.
    void assignFinalIndexes();

    // The named component of the root, or null when a node of that name is of another kind.
    // QuorErr QVN_ERR_DB_BLOCK_NOT_FOUND "Database \"<name>\" Not Found" when there is none.
    DBElementN2KPGNs* getN2KPGNs(const std::string& name);
    DBN183Sentences* getN183Sentences(const std::string& name);
    DBEl_AnlgIns* getAnlgIns(const std::string& name);

protected:
    DBLeaf* findComponent(const std::string& name);
};

} // namespace StandardsLib
