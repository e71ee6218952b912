#pragma once
#include <string>

namespace Shell {

// The caption and description of a controller's error reply ({"error_caption",
// "error_description"}) and of its success reply ({"success_caption", "success_description"}).
// Both are emptied first; text that is not JSON or lacks a member throws the parser's error,
// and the outputs are then left empty.
void parseErrorReply(const std::string& reply, std::string& caption, std::string& description);
void parseSuccessReply(const std::string& reply, std::string& caption, std::string& description);

} // namespace Shell
