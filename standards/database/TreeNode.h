#pragma once
#include <string>
#include <vector>

namespace QuorKitLib {

// The text tree into which the configuration database's components describe themselves: a
// title, one child line per property and one child node per element. The database report
// walks the finished tree.
class TreeNode {
public:
    TreeNode() = default;
    TreeNode(const TreeNode&) = default;
    TreeNode& operator=(const TreeNode&) = default;
    virtual ~TreeNode() = default;

    void addChild(const TreeNode& node) { children_.push_back(node); }
    void addLine(std::string text);
    void setText(std::string text) { text_ = std::move(text); }
    void setFlag(bool flag) { flag_ = flag; }

    // Set on section headings.
    bool flag() const { return flag_; }
    const std::string& text() const { return text_; }
    const std::vector<TreeNode>& children() const { return children_; }

private:
    bool flag_ = false;
    std::string text_;
    std::vector<TreeNode> children_;
};

// Formats a line and adds it as a child of the node.
void describeLine(TreeNode& node, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats the node's own text.
void describeTitle(TreeNode& node, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace QuorKitLib
