#pragma once
#include <string>
#include <sys/types.h>

// A pseudo-terminal pair made by socat, standing in for a serial cable: the links near and far
// lead to the two ends. The pair lives until end() (or destruction) kills socat by its PID and
// removes the links, which looks to the near end like an adapter being unplugged.
class PtyPair {
public:
    // Makes the links in folder (which must exist).
    explicit PtyPair(
        const std::string& folder, const std::string& nearName = "near", const std::string& farName = "far");
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    static bool socatAvailable();

    // Whether both links appeared after socat was started.
    bool ready() const { return m_ready; }
    const std::string& nearPath() const { return m_near; }
    const std::string& farPath() const { return m_far; }
    // Kills socat, waits for it and removes the links.
    void end();
    // Empty while socat runs; how it ended when it has ended before end() (a signal that came
    // from outside the test, its own exit), for a failure message: without socat the links lead
    // nowhere and the near end is no port.
    std::string endedHow() const;

private:
    std::string m_near;
    std::string m_far;
    pid_t m_pid = -1;
    bool m_ready = false;
};

// Another program holding a port open, as a terminal program or a second reader of the line
// does: a perl process started under the name given (its argv[0]) that opens the device and
// keeps it until destruction, taking its lock when told. With handOver it starts a child that
// keeps the open (and the lock), then ends itself, as a program that leaves its port to a
// helper does. pidFile (in a folder of the caller's) receives the holder's process id.
class PortHolder {
public:
    struct Options {
        bool lock = true;
        bool handOver = false;
        std::string startedAs = "perl";
    };

    PortHolder(const std::string& path, const std::string& pidFile, Options options);
    ~PortHolder();
    PortHolder(const PortHolder&) = delete;
    PortHolder& operator=(const PortHolder&) = delete;

    // Whether it holds the port (within 10 s of its start).
    bool ready() const { return m_holder > 0; }
    // The process that holds it now: the child where it was handed over.
    pid_t pid() const { return m_holder; }

private:
    void reap();

    pid_t m_started = -1;
    pid_t m_holder = -1;
};

// A fresh folder under the temporary directory, removed with its contents at destruction.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};
