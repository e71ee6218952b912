/*
 * Runs a helper script as a child process and learns from its first output line which port it
 * listens on, and gives tests a temporary folder plus plain file reading and writing. The
 * constructor blocks until that line or the end of the output arrives, so the port is settled once
 * the object exists.
 */
#include "app/maintenance/support/LocalPeer.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

LocalPeer::LocalPeer(const std::string& script, const std::vector<std::string>& arguments)
{
    int out[2];
    if (::pipe(out) != 0)
        return;
    const std::string path = std::string(QUOR_SOURCE_DIR) + "/tests/app/maintenance/support/" + script;
    m_pid = ::fork();
    if (m_pid == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        std::vector<char*> argv;
        std::string python = "/usr/bin/python3";
        argv.push_back(python.data());
        std::string scriptPath = path;
        argv.push_back(scriptPath.data());
        // execv takes pointers to writable characters, so the const arguments are copied; the
        // copies must live until the call.
        std::vector<std::string> copies = arguments;
        for (auto& argument : copies)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    if (m_pid < 0) {
        ::close(out[0]);
        return;
    }
    // The script prints its port once it listens; a script that dies closes the pipe.
    std::string line;
    char c;
    // End of file is seen only because the parent has closed its own write end above.
    while (::read(out[0], &c, 1) == 1 && c != '\n')
        line += c;
    ::close(out[0]);
    // "PORT 40123" gives 40123, the text after five characters; any other line leaves the port 0.
    if (line.rfind("PORT ", 0) == 0)
        m_port = static_cast<std::uint16_t>(std::atoi(line.c_str() + 5));
}

LocalPeer::~LocalPeer()
{
    // A moved-from peer and a failed fork both hold -1, and kill with -1 would signal every
    // process it may.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        int status = 0;
        // A signal can interrupt the wait, which is then repeated so that no zombie remains.
        while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

LocalPeer ftpDevicePeer(const std::string& folder, const std::vector<std::string>& options)
{
    std::vector<std::string> arguments { folder };
    arguments.insert(arguments.end(), options.begin(), options.end());
    return LocalPeer("ftp_device.py", arguments);
}

ScratchFolder::ScratchFolder()
{
    // mkdtemp replaces the six X's in place, so the string must be writable.
    std::string pattern = (std::filesystem::temp_directory_path() / "quor-ip-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr)
        m_path = pattern;
}

ScratchFolder::~ScratchFolder()
{
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ignored);
}

std::string ScratchFolder::file(const std::string& relative) const { return m_path + "/" + relative; }

std::string ScratchFolder::write(const std::string& relative, const std::string& content) const
{
    const std::filesystem::path target = file(relative);
    std::filesystem::create_directories(target.parent_path());
    // The temporary stream closes at the end of this statement, so the content is written out
    // before the path is returned.
    std::ofstream(target, std::ios::binary) << content;
    return target.string();
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
