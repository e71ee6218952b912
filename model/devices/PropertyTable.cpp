/*
 * Turns the row names and per-row texts supplied by a derived class into a table whose cells are
 * looked up by column name. The free functions support editing such rows, from the JSON that
 * describes an editor to handing the update task to the runtime's queue.
 */
#include "model/devices/PropertyTable.h"

#include "common/tasks/IActiveObject.h"
#include "common/tasks/ITaskCommand.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <sstream>

namespace BLLayerLib {

PropertyTable::PropertyTable(std::string name, std::string title)
    : GridTable(std::move(name), std::move(title), false)
{
}

std::size_t PropertyTable::rowCount()
{
    // A flag, not an empty list, marks the names as made, so a table without rows asks for them
    // only once. The call is virtual and needs the finished derived object, so it can't move into
    // the constructor.
    if (!m_rowNamesMade) {
        m_rowNames = makeRowNames();
        m_rowNamesMade = true;
    }
    return m_rowNames.size();
}

const std::string& PropertyTable::rowName(std::size_t row)
{
    // The result is a reference, so an out-of-range row needs an empty string that outlives the
    // call.
    static const std::string kNone;
    return row < rowCount() ? m_rowNames[row] : kNone;
}

std::string PropertyTable::rowId(std::size_t row)
{
    return rowName(row);
}

std::string PropertyTable::columnName(std::size_t column)
{
    switch (column) {
    case 0:
        return "Property";
    case 1:
        return "Value";
    default:
        return "None";
    }
}

std::string PropertyTable::cellText(std::size_t row, std::string column)
{
    if (row >= rowCount())
        return "Row out of Range";
    if (column == "Property")
        return rowName(row);
    if (column == "Value")
        return valueText(row);
    if (column == "None")
        return noneText(row);
    return "Unknown Column";
}

std::string editDescription(const char* sourceObject, bool numeric, int min, int max, const char* description)
{
    boost::property_tree::ptree tree;
    tree.put("source_object", sourceObject);
    // The tree keeps insertion order, so the key order differs: stale, write, numeric for a
    // number, but write, numeric, stale for a text.
    if (numeric) {
        tree.put("stale", false);
        tree.put("write", true);
        tree.put("numeric", true);
    } else {
        tree.put("write", true);
        tree.put("numeric", false);
        tree.put("stale", false);
    }
    tree.put("min", min);
    tree.put("max", max);
    tree.put("desc", description);
    std::ostringstream out;
    boost::property_tree::write_json(out, tree, true);
    return out.str();
}

bool editsCanBeCarriedOut(const std::weak_ptr<IRuntimeManager>& runtimeManager, const PropertyEditHooks& hooks)
{
    // This is a snapshot: the runtime may go right afterwards, so postUpdateTask still checks for
    // it.
    return hooks.tasks != nullptr && !runtimeManager.expired();
}

void replyEditError(const EditErrorReply& reply, const std::string& caption, const std::string& description)
{
    if (!reply)
        return;
    boost::property_tree::ptree tree;
    tree.put("error_caption", caption);
    tree.put("error_description", description);
    std::ostringstream out;
    boost::property_tree::write_json(out, tree, false);
    reply(out.str());
}

bool postUpdateTask(
    const std::shared_ptr<IRuntimeManager>& runtimeManager, std::unique_ptr<CommonLib::ITaskCommand> task)
{
    if (!runtimeManager || !task)
        return false;
    const std::shared_ptr<CommonLib::IActiveObject> queue = runtimeManager->getTask();
    if (!queue)
        return false;
    if (!queue->post(task.get()))
        return false; // still ours: deleted here
    // The queue now owns the task and may already have deleted it, so only the pointer is dropped
    // here. Releasing before the post would leak a refused task.
    task.release();
    return true;
}

} // namespace BLLayerLib
