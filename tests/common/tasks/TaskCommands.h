#pragma once
#include "common/tasks/ITaskCommand.h"
#include "common/threads/EventRecorder.h"

#include <atomic>
#include <functional>
#include <string>

namespace TestSupport {

// A command that records its name when it runs and returns a chosen code. The shared counter
// learns of its deletion, so tests see which commands were freed.
class RecordingCommand : public CommonLib::ITaskCommand {
public:
    RecordingCommand(std::string name, EventRecorder& record, std::atomic<int>& deleted, int code = 0)
        : m_name(std::move(name))
        , m_record(record)
        , m_deleted(deleted)
        , m_code(code)
    {
    }
    ~RecordingCommand() override { ++m_deleted; }

    int execute() override
    {
        m_record.add(m_name);
        if (beforeReturn)
            beforeReturn();
        return m_code;
    }
    const char* name() override { return m_name.c_str(); }

    std::function<void()> beforeReturn;

private:
    std::string m_name;
    EventRecorder& m_record;
    std::atomic<int>& m_deleted;
    int m_code;
};

} // namespace TestSupport
