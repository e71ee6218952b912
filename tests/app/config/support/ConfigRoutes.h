#pragma once
#include "app/config/controller/ConfigController.h"
#include "app/config/documents/DocumentControls.h"
#include "app/config/documents/DocumentJson.h"
#include "app/routes/RouteTestSupport.h"
#include "app/registry/ToolkitRouteHandler.h"
#include "app/routes/handler/RouteHandler.h"
#include "app/routes/runtime/RuntimeManager.h"
#include "app/routes/support/UserFolders.h"
#include "common/fsm/FSMEvent.h"
#include "common/fsm/IFSMEventObserver.h"

#include <gtest/gtest.h>

#include <boost/property_tree/ptree.hpp>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// The events a state-machine observer got, from any thread, with a wait for a completion.
class RecordingFsmObserver : public CommonLib::IFSMEventObserver {
public:
    void onEvent(std::shared_ptr<CommonLib::FSMEvent> event) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_events.push_back(event);
        }
        m_changed.notify_all();
    }
    // The code of the next completion not waited for before; false when none came in time.
    bool waitForCompletion(int& code, int limitMs = 30000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const bool came = m_changed.wait_for(
            lock, std::chrono::milliseconds(limitMs), [&] { return completions(lock) > m_completionsTaken; });
        if (!came)
            return false;
        std::size_t seen = 0;
        for (const auto& event : m_events)
            if (event->name() == "OnComplete" && seen++ == m_completionsTaken)
                code = event->code();
        ++m_completionsTaken;
        return true;
    }
    bool waitFor(const std::string& name, int limitMs = 10000)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return count(lock, name) > 0; });
    }
    std::vector<std::shared_ptr<CommonLib::FSMEvent>> events()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_events;
    }
    int count(const std::string& name)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return count(lock, name);
    }

private:
    std::size_t completions(std::unique_lock<std::mutex>& lock)
    {
        return static_cast<std::size_t>(count(lock, "OnComplete"));
    }
    int count(std::unique_lock<std::mutex>&, const std::string& name)
    {
        int n = 0;
        for (const auto& event : m_events)
            n += event->name() == name ? 1 : 0;
        return n;
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::shared_ptr<CommonLib::FSMEvent>> m_events;
    std::size_t m_completionsTaken = 0;
};

// The route handler with its controllers over a runtime manager, the user's folders private to
// the test, and helpers for the "Config" routes. Observers: one for every reply of the
// controller, one for the replies keyed by a document.
class ConfigRoutes : public ::testing::Test {
protected:
    void SetUp() override
    {
        handler->init(runtimeManager, false);
        handler->addObserver("Config", &replies);
        handler->setFsmObserver("Config", &events);
    }
    void TearDown() override
    {
        // A test that ended the program has let go of the route handler already.
        if (handler && handler->hasController("Config")) {
            handler->removeObserver("Config", &replies);
            for (const std::string& name : watched)
                handler->removeNamedObserver("Config", name, &documentReplies);
            handler->setFsmObserver("Config", nullptr);
        }
    }

    std::shared_ptr<ConfigController> config()
    {
        return std::dynamic_pointer_cast<ConfigController>(handler->getController("Config"));
    }
    std::shared_ptr<DocumentControls> document(const std::string& name) { return config()->document(name); }

    // The result form; its reply parsed.
    boost::property_tree::ptree result(const std::vector<std::string>& parameters)
    {
        std::string text;
        handler->dispatchWithResult("api/Config", "get", text, parameters);
        return text.empty() ? boost::property_tree::ptree() : parseJson(text);
    }
    // The body form; the replies it sent to the document's observers, parsed.
    std::vector<boost::property_tree::ptree> get(const std::vector<std::string>& parameters)
    {
        const std::size_t before = documentReplies.taken(documentReplies.data).size();
        std::string body;
        handler->dispatch("api/Config", "get", body, parameters);
        std::vector<boost::property_tree::ptree> out;
        const auto data = documentReplies.taken(documentReplies.data);
        for (std::size_t i = before; i < data.size(); ++i)
            out.push_back(data[i].empty() ? boost::property_tree::ptree() : parseJson(data[i]));
        return out;
    }
    // The one reply a body-form get gave.
    boost::property_tree::ptree getOne(const std::vector<std::string>& parameters)
    {
        const auto out = get(parameters);
        EXPECT_EQ(out.size(), 1u) << parameters.front();
        return out.empty() ? boost::property_tree::ptree() : out.back();
    }
    std::string put(const std::vector<std::string>& parameters, std::string body = {})
    {
        handler->dispatch("api/Config", "put", body, parameters);
        return body;
    }
    // A new document through "new_doc", watched by the keyed observer.
    std::string newDocument(const std::string& description, std::uint64_t deviceId, int baseModelId, int translateType)
    {
        const std::string name = result({ "new_doc", description, std::to_string(deviceId), std::to_string(baseModelId),
                                            std::to_string(translateType), "0" })
                                     .get<std::string>("doc_name");
        watch(name);
        return name;
    }
    void watch(const std::string& name)
    {
        handler->addNamedObserver("Config", name, &documentReplies);
        watched.push_back(name);
    }
    // The data entry of a control in a "controls_data" list; empty when the list has none.
    static boost::property_tree::ptree dataOf(const boost::property_tree::ptree& reply, const std::string& control)
    {
        for (const auto& entry : reply.get_child("controls_data"))
            if (entry.second.get<std::string>("control_name") == control)
                return entry.second;
        return {};
    }
    static std::vector<std::string> controlNames(const boost::property_tree::ptree& list)
    {
        std::vector<std::string> names;
        for (const auto& entry : list)
            names.push_back(entry.second.get<std::string>("control_name"));
        return names;
    }

    UserFolders folders;
    std::shared_ptr<RuntimeManager> runtimeManager = std::make_shared<RuntimeManager>();
    std::shared_ptr<RouteHandler> handler = std::make_shared<ToolkitRouteHandler>();
    RecordingAppDataObserver replies;
    RecordingAppDataObserver documentReplies;
    RecordingFsmObserver events;
    std::vector<std::string> watched;
};
