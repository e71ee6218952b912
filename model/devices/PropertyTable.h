#pragma once
#include "common/tables/GridTable.h"
#include "model/devices/ProgramServices.h"

#include <memory>
#include <string>
#include <vector>

namespace BLLayerLib {

// The base of the device property tables: a fixed list of named rows shown as "Property" and
// "Value" (a third, unlisted column "None" carries raw codes). Row names are filled on first use.
class PropertyTable : public CommonLib::GridTable {
public:
    PropertyTable(std::string name, std::string title);

    std::size_t rowCount() override;
    std::size_t columnCount() override { return 2; }
    std::string rowId(std::size_t row) override;
    std::string columnName(std::size_t column) override;
    // "Property", "Value" or "None"; "Row out of Range" and "Unknown Column" otherwise.
    std::string cellText(std::size_t row, std::string column) override;

protected:
    virtual std::vector<std::string> makeRowNames() = 0;
    virtual std::string valueText(std::size_t row) = 0;
    virtual std::string noneText(std::size_t /*row*/) { return {}; }

    const std::string& rowName(std::size_t row);

private:
    bool m_rowNamesMade = false;
    std::vector<std::string> m_rowNames;
};

// Editor description of a numeric or text property, in the JSON the property panes read.
std::string editDescription(const char* sourceObject, bool numeric, int min, int max, const char* description);

// Whether an edit can be carried out: a runtime to post its task on and the tasks to make it.
// Rows whose edits cannot be are shown read-only, not taken and then silently dropped.
bool editsCanBeCarriedOut(const std::weak_ptr<IRuntimeManager>& runtimeManager, const PropertyEditHooks& hooks);

// Sends {"error_caption": caption, "error_description": description} to the reply, if any.
void replyEditError(const EditErrorReply& reply, const std::string& caption, const std::string& description);

// Posts a device-update task on the runtime manager's queue. False (the task deleted) when
// there is no queue or it refused the task.
bool postUpdateTask(
    const std::shared_ptr<IRuntimeManager>& runtimeManager, std::unique_ptr<CommonLib::ITaskCommand> task);

} // namespace BLLayerLib
