/*
 * Builds report trees from printf-style text: both free functions format their arguments into a
 * SafeFormat, then one appends the result as a childless node and the other replaces the node's
 * own text.
 */
#include "standards/database/TreeNode.h"

#include "common/format/SafeFormat.h"

#include <cstdarg>

namespace QuorKitLib {

void TreeNode::addLine(std::string text)
{
    TreeNode line;
    line.text_ = std::move(text);
    // Growing the list may move the children, so references to them taken earlier may no longer
    // hold.
    children_.push_back(std::move(line));
}

void describeLine(TreeNode& node, const char* format, ...)
{
    SafeFormat text;
    va_list args;
    va_start(args, format);
    text.vformat(format, args);
    va_end(args);
    node.addLine(text.str());
}

void describeTitle(TreeNode& node, const char* format, ...)
{
    SafeFormat text;
    va_list args;
    va_start(args, format);
    text.vformat(format, args);
    va_end(args);
    node.setText(text.str());
}

} // namespace QuorKitLib
