/*
 * Shared helpers for the route tests: recorders for controller replies and log rows, a JSON parser
 * and a polling wait. Callbacks may come from any thread, so the recorders append under a mutex
 * and hand out copies.
 */
#pragma once
#include "common/errors/IAppDataObserver.h"
#include "common/logging/ILogger.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Keeps every reply a controller gives, from any thread.
class RecordingAppDataObserver : public CommonLib::IAppDataObserver {
public:
    void onUpdateData(const std::string& json) override { keep(data, json); }
    void onError(const std::string& json) override { keep(errors, json); }
    void onSuccess(const std::string& json) override { keep(successes, json); }

    // Takes one of this object's own lists by reference. Naming the list reads nothing; the copy
    // is made under the lock, so later replies do not alter what the caller holds.
    std::vector<std::string> taken(const std::vector<std::string>& list)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return list;
    }

    std::mutex mutex;
    std::vector<std::string> data;
    std::vector<std::string> errors;
    std::vector<std::string> successes;

private:
    void keep(std::vector<std::string>& list, const std::string& json)
    {
        std::lock_guard<std::mutex> lock(mutex);
        list.push_back(json);
    }
};

// Keeps the text of every logged row.
class RecordingLogger : public CommonLib::NullLogger {
public:
    void logRow(int code, std::string text, std::string) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        rows.emplace_back(code, std::move(text));
    }
    // Copies without clearing, so the row count grows over a whole test.
    std::vector<std::pair<int, std::string>> taken()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return rows;
    }

private:
    std::mutex mutex;
    std::vector<std::pair<int, std::string>> rows;
};

// Malformed text throws, which fails the calling test.
inline boost::property_tree::ptree parseJson(const std::string& text)
{
    std::istringstream in(text);
    boost::property_tree::ptree tree;
    boost::property_tree::read_json(in, tree);
    return tree;
}

// The condition is tested before the clock, so it runs at least once even with a limit of 0, and
// once more after the last sleep. A slow condition can overrun the limit.
inline bool waitUntil(const std::function<bool()>& condition, int limitMs = 5000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
