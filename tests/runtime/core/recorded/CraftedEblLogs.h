#pragma once
#include "support/TestBytes.h"

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>

// Builders of small .ebl logs laid out as the writer lays them out, and the waits of replay
// tests (bounded: a replay that never comes fails the test instead of hanging it).

namespace crafted_ebl {

constexpr std::uint64_t kSecond = 10000000; // in the log's units of 100 ns
constexpr std::uint64_t kHour = 3600 * kSecond;
constexpr auto kPatience = std::chrono::seconds(5);

inline Bytes escaped(const Bytes& bytes)
{
    Bytes out;
    for (const std::uint8_t byte : bytes) {
        out.push_back(byte);
        if (byte == 0x1B)
            out.push_back(byte);
    }
    return out;
}

inline Bytes timeElement(std::uint64_t value)
{
    Bytes time;
    for (int i = 0; i < 8; ++i)
        time.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return Bytes { 0x1B, 0x01, 0x03 } + escaped(time) + Bytes { 0x1B, 0x0A };
}

inline const Bytes kVersionElement { 0x1B, 0x01, 0x01, 0xEA, 0x03, 0x00, 0x00, 0x1B, 0x0A };

// Writes logs into a folder of its own, removed with it.
class LogFolder {
public:
    LogFolder()
        : m_folder(std::filesystem::temp_directory_path()
            / ("quor-replay-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count)))
    {
        std::filesystem::create_directories(m_folder);
    }
    ~LogFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    LogFolder(const LogFolder&) = delete;
    LogFolder& operator=(const LogFolder&) = delete;

    std::string write(const std::string& name, const Bytes& bytes)
    {
        const auto path = m_folder / (name + ".ebl");
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path.string();
    }

private:
    static inline int s_count = 0;
    std::filesystem::path m_folder;
};

// A value that other threads change, with a bounded wait for a condition on it.
template <typename T> class Watched {
public:
    void change(const std::function<void(T&)>& f)
    {
        std::lock_guard lock(m_mutex);
        f(m_value);
        m_changed.notify_all();
    }
    bool waitFor(const std::function<bool(const T&)>& condition)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, kPatience, [&] { return condition(m_value); });
    }
    T get()
    {
        std::lock_guard lock(m_mutex);
        return m_value;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    T m_value {};
};

} // namespace crafted_ebl
