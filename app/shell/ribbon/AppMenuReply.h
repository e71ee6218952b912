#pragma once
#include <boost/property_tree/ptree.hpp>

#include <string>
#include <vector>

namespace Shell {

// One command of the Menu controller's reply.
struct AppMenuEntry {
    int resourceId = 0;
    std::string name;
    bool contextShow = false;
    bool ribbonShow = false;
    int imageIndex = 0;
    std::string tooltip;
    boost::property_tree::ptree element; // the whole element, for the command's own keys
};

struct AppMenuPanel {
    std::string name;
    std::vector<AppMenuEntry> menus;
};

// Reads a whole Menu reply ("panels", each with "name" and "menus"; every menu with
// "resource_id", "name", "context_show", "ribbon_show", "image_index" and "tooltip"; numbers and
// booleans also as texts). Throws the property-tree error of the first fault: nothing of a reply
// with a fault is used.
std::vector<AppMenuPanel> readAppMenuReply(const std::string& json);

} // namespace Shell
