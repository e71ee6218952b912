#pragma once
#include <boost/property_tree/ptree_fwd.hpp>

#include <optional>
#include <string>

// The route layer's JSON form: the property-tree writer's indented text. Empty when the tree
// cannot be written (a node with both a value and members).
std::optional<std::string> writeReplyJson(const boost::property_tree::ptree& tree);

// {"error_caption", "error_description"} / {"success_caption", "success_description"}; empty when
// the texts cannot be written.
std::optional<std::string> errorReplyJson(const std::string& caption, const std::string& description);
std::optional<std::string> successReplyJson(const std::string& caption, const std::string& description);

// The error reply given in place of a reply that could not be written.
std::string unwritableReplyJson();
