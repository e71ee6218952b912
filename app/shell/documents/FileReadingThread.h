#pragma once
#include "app/config/files/ConfigFileModel.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>

// The one thread on which the document manager reads the files it opens, one after the other,
// started with the first file and ended with the manager. A thread of its own for every file
// cost more than the reading of a missing one: thousands of files named on the command line
// started and ended as many threads.
class FileReadingThread {
public:
    using Reader = std::function<ConfigFileRead_s(const std::string& path)>;

    FileReadingThread() = default;
    // Waits for the file being read, if any, and for those handed over before.
    ~FileReadingThread();
    FileReadingThread(const FileReadingThread&) = delete;
    FileReadingThread& operator=(const FileReadingThread&) = delete;

    // Reads path with reader on the thread, after the files handed over before it; the future
    // holds the reading, or what the reader threw.
    std::future<ConfigFileRead_s> read(Reader reader, const std::string& path);

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::packaged_task<ConfigFileRead_s()>> m_readings;
    bool m_ending = false;
    std::thread m_thread;
};
