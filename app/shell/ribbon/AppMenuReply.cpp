/*
 * Turns the JSON text of a Menu reply into panels with their commands, in the order of the reply.
 * Everything is collected in local objects and returned at the end, so an error thrown halfway
 * leaves the caller with no partial result.
 */
#include "app/shell/ribbon/AppMenuReply.h"

#include <boost/property_tree/json_parser.hpp>

#include <sstream>

namespace Shell {

std::vector<AppMenuPanel> readAppMenuReply(const std::string& json)
{
    boost::property_tree::ptree reply;
    std::istringstream in(json);
    boost::property_tree::read_json(in, reply);
    std::vector<AppMenuPanel> panels;
    // The elements of a JSON array have empty keys in a property tree, so only the value half of
    // each pair is used.
    for (const auto& [unused, panelTree] : reply.get_child("panels")) {
        AppMenuPanel panel;
        panel.name = panelTree.get<std::string>("name");
        for (const auto& [unusedMenu, menu] : panelTree.get_child("menus")) {
            AppMenuEntry entry;
            entry.resourceId = menu.get<int>("resource_id");
            entry.name = menu.get<std::string>("name");
            entry.contextShow = menu.get<bool>("context_show");
            entry.ribbonShow = menu.get<bool>("ribbon_show");
            entry.imageIndex = menu.get<int>("image_index");
            entry.tooltip = menu.get<std::string>("tooltip");
            // A copy, because the parsed tree is gone once this function returns.
            entry.element = menu;
            panel.menus.push_back(std::move(entry));
        }
        panels.push_back(std::move(panel));
    }
    return panels;
}

} // namespace Shell
