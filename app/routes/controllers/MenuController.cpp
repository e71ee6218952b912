/*
 * Turns a fixed table of panels and commands into indented JSON and sends it to the observers. A
 * get asks menuJson, which walks the panels in order and has commandTree make a node for each
 * command. Nothing is read from a device, a file or the request, so the text changes only with the
 * table and with the downgrade warning that commandTree adds. A tree that cannot be written ends
 * in an error notice instead of data.
 */
#include "app/routes/controllers/MenuController.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <sstream>

using boost::property_tree::ptree;

namespace {

struct Command {
    int resourceId;
    const char* name;
    int imageIndex;
    const char* tooltip;
    bool contextShow;
    bool ribbonShow;
};

struct Panel {
    const char* name;
    std::vector<Command> commands;
};

constexpr int kDowngradeFirmware = 10006;

// Built at the first call and kept until the program ends, so the returned reference stays valid.
// The order of the rows is the order in the JSON.
const std::vector<Panel>& panels()
{
    static const std::vector<Panel> all {
        { "Device Firmware",
            {
                { 10005, "Upgrade Firmware", 4, "Upgrade Firmware to latest release version", true, true },
                { kDowngradeFirmware, "Downgrade Firmware", 6, "Downgrade Firmware to selected release version", false,
                    true },
            } },
        { "Device Configuration",
            {
                { 10001, "Load from Device", 13, "Load current configuration from selected device", true, true },
                { 10002, "Send to Device", 15, "Send active device configuration to a selected device", true, true },
                { 10020, "Connect to Data Server", 4, "", true, false },
                { 10021, "Preferred Src", 27, "Set preferred source address", true, true },
                { 10022, "Open config", 16, "Open configuration in web browser", false, true },
                { 10023, "Open configuration in web browser", 16, "", true, false },
            } },
        { "Document",
            {
                { 10000, "New Config", 0, "Create a new configuration based on a pre-set default", false, true },
                { 10003, "Load from File", 1, "Load a previously saved device configuration", false, true },
                { 10004, "Save to File", 2, "Save active device configuration to a file", false, true },
            } },
    };
    return all;
}

void putFlags(ptree& command, bool contextShow, bool ribbonShow)
{
    // A bool becomes the word true or false, and the writer puts values in quotes: a reader gets
    // "true", and "10005" for a number.
    command.put("context_show", contextShow);
    command.put("ribbon_show", ribbonShow);
}

ptree commandTree(const Command& entry)
{
    ptree command;
    command.put("resource_id", entry.resourceId);
    command.put("name", entry.name);
    command.put("image_index", entry.imageIndex);
    command.put("tooltip", entry.tooltip);
    // Only this command carries the two warning members, so a reader of the JSON must accept their
    // absence in the others.
    if (entry.resourceId == kDowngradeFirmware) {
        command.put("warning_caption", "Downgrading Firmware");
        command.put("warning_message",
            "You are about to downgrade your device firmware and you may lose features. Do you want to proceed?");
    }
    putFlags(command, entry.contextShow, entry.ribbonShow);
    return command;
}

} // namespace

MenuController::MenuController(
    std::shared_ptr<RuntimeManager> runtimeManager, std::shared_ptr<RouteHandler> routeHandler)
    : IController(std::move(runtimeManager), std::move(routeHandler))
{
}

std::string MenuController::menuJson()
{
    ptree list;
    for (const Panel& panel : panels()) {
        ptree menus;
        // Children with an empty key are written as a JSON array, in the order they are pushed.
        for (const Command& entry : panel.commands)
            menus.push_back({ "", commandTree(entry) });
        ptree node;
        node.put("name", panel.name);
        node.add_child("menus", menus);
        list.push_back({ "", node });
    }
    ptree root;
    root.add_child("panels", list);
    std::ostringstream out;
    boost::property_tree::write_json(out, root, true);
    return out.str();
}

void MenuController::get()
{
    std::string json;
    try {
        // The text is complete before anything is sent, so a failed write gives the observers the
        // error and no part of the JSON.
        json = menuJson();
    } catch (const boost::property_tree::ptree_error& error) {
        notifyError("Quorvelin Toolkit", error.what());
        return;
    }
    notify(json);
}
