#pragma once
#include "standards/database/DBLeaf.h"

namespace StandardsLib {

// A node with children, ordered by index and then by name; a child whose (index, name) is
// already present is not inserted. The composite owns its children; their parent pointers are
// plain back references.
class DBComposite : public DBLeaf {
public:
    struct ChildOrder {
        bool operator()(const std::shared_ptr<DBLeaf>& a, const std::shared_ptr<DBLeaf>& b) const;
    };
    using Children = std::set<std::shared_ptr<DBLeaf>, ChildOrder>;

    using DBLeaf::DBLeaf;
    ~DBComposite() override;

    void collectRepositoryTypes(std::set<int>& types) const override;
    void clearChildren() override { children_.clear(); }
    std::size_t childCount() const override { return children_.size(); }
    void assignFinalIndex(std::vector<std::uint32_t>& counters, std::size_t depth) override;
    int writeEntries(DBMemImage& image, std::uint32_t key) override;
    void describeTree(QuorKitLib::TreeNode& node) const override;
    void addChild(std::unique_ptr<DBLeaf> child) override;
    void removeChild(const std::shared_ptr<DBLeaf>& child) override;

    // Inserts the child; it is numbered (index to parent) by the count of children after the
    // insertion, less one, whether or not an equal child was already present.
    virtual void addShared(const std::shared_ptr<DBLeaf>& child);
    // The first child with that index; otherwise a new empty leaf that is not inserted.
    virtual std::shared_ptr<DBLeaf> getChild(std::int32_t index) const;
    // This node or a direct child with that index and name, or null.
    virtual DBLeaf* find(std::int32_t index, const std::string& name);
    virtual std::uint32_t firstEnabledFinalIndex() const;

    const Children& children() const { return children_; }

private:
    Children children_;
};

} // namespace StandardsLib
