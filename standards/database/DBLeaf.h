#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace QuorKitLib {
class TreeNode;
}

namespace StandardsLib {

class DBComposite;
class DBMemImage;

// A node of a configuration database's component tree: the root's components, their PGN,
// sentence and input elements and the elements' fields. Nodes are keyed among their siblings by
// (index, name); the numbers "index to parent" and "final index" tie tree positions to the
// positions of entries in the flash image.
class DBLeaf {
public:
    static constexpr std::uint32_t kNoIndex = 0xFFFFFFFF;

    DBLeaf(std::int32_t index, std::string name, DBComposite* parent);
    DBLeaf(const DBLeaf&) = delete;
    DBLeaf& operator=(const DBLeaf&) = delete;
    virtual ~DBLeaf();

    virtual void collectRepositoryTypes(std::set<int>& types) const;
    virtual std::int32_t getIndex() const { return index_; }
    virtual std::string getName() const { return name_; }
    virtual void setName(std::string name) { name_ = std::move(name); }
    virtual DBComposite* getParent() const { return parent_; }
    virtual bool isEnabled() const { return true; }
    virtual void clearChildren() { }
    virtual std::size_t childCount() const { return 0; }
    // Numbers the enabled nodes of each depth within one component, in tree order.
    virtual void assignFinalIndex(std::vector<std::uint32_t>& counters, std::size_t depth);
    // The entries this node and its descendants write into the block of that key.
    virtual int writeEntries(DBMemImage& image, std::uint32_t key);
    // 1 when this node wrote an entry of that block.
    virtual int writeEntry(DBMemImage& image, std::uint32_t key);
    virtual void describeTree(QuorKitLib::TreeNode& node) const;
    // The "-Enabled", "-Index Orig", "-Index Final" and "-Index To Parent" lines.
    virtual void describe(QuorKitLib::TreeNode& node) const;
    // Leaves take no children: a standard exception "DBLeaf: Can't add to a leaf" (the node
    // is released).
    virtual void addChild(std::unique_ptr<DBLeaf> child);
    virtual void removeChild(const std::shared_ptr<DBLeaf>& child);

    std::int32_t id() const { return id_; }
    std::uint32_t indexToParent() const { return indexToParent_; }
    void setIndexToParent(std::uint32_t index) { indexToParent_ = index; }
    std::uint32_t finalIndex() const { return finalIndex_; }

    // Leaves constructed so far in the process.
    static std::int32_t constructedCount();

private:
    static std::atomic<std::int32_t> nextId_;

    std::int32_t id_;
    std::int32_t index_;
    std::string name_;
    DBComposite* parent_;
    std::uint32_t indexToParent_ = kNoIndex;
    std::uint32_t finalIndex_ = 0;
};

} // namespace StandardsLib
