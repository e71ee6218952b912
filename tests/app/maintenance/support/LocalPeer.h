#pragma once
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

// A stand-in for an IP device's server, run from tests/app/maintenance/support by Debian's own
// python3: started on 127.0.0.1 at a port the system picks, which the script prints as
// "PORT <n>". Stopped (and waited for) by the destructor.
class LocalPeer {
public:
    LocalPeer(const std::string& script, const std::vector<std::string>& arguments);
    ~LocalPeer();
    LocalPeer(const LocalPeer&) = delete;
    LocalPeer& operator=(const LocalPeer&) = delete;
    LocalPeer(LocalPeer&& other) noexcept
        : m_pid(other.m_pid)
        , m_port(other.m_port)
    {
        other.m_pid = -1;
    }

    // 0 when the server did not come up.
    std::uint16_t port() const { return m_port; }

private:
    pid_t m_pid = -1;
    std::uint16_t m_port = 0;
};

// The FTP server of a device serving folder, with the options of ftp_device.py ("--hostile",
// "--endless-file", NAME, ...).
LocalPeer ftpDevicePeer(const std::string& folder, const std::vector<std::string>& options = {});

// A fresh private folder under the temporary directory, removed with its content at the end.
class ScratchFolder {
public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return m_path; }
    // The path of a file or folder in it; with content, the file is written (folders made).
    std::string file(const std::string& relative) const;
    std::string write(const std::string& relative, const std::string& content) const;

private:
    std::string m_path;
};

std::string readText(const std::string& path);
