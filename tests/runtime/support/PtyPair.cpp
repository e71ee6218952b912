#include "runtime/support/PtyPair.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kSocat = "/usr/bin/socat";
// socat makes its links within milliseconds; this only bounds a broken setup.
constexpr auto kStartLimit = std::chrono::seconds(5);

} // namespace

bool PtyPair::socatAvailable()
{
    return ::access(kSocat, X_OK) == 0;
}

PtyPair::PtyPair(const std::string& folder, const std::string& nearName, const std::string& farName)
    : m_near(folder + "/" + nearName)
    , m_far(folder + "/" + farName)
{
    if (!socatAvailable())
        return;
    const std::string nearArg = "pty,raw,echo=0,link=" + m_near;
    const std::string farArg = "pty,raw,echo=0,link=" + m_far;
    std::vector<char*> argv { const_cast<char*>(kSocat), const_cast<char*>(nearArg.c_str()),
        const_cast<char*>(farArg.c_str()), nullptr };
    if (::posix_spawn(&m_pid, kSocat, nullptr, nullptr, argv.data(), environ) != 0) {
        m_pid = -1;
        return;
    }
    const auto limit = std::chrono::steady_clock::now() + kStartLimit;
    while (std::chrono::steady_clock::now() < limit) {
        std::error_code error;
        if (std::filesystem::exists(m_near, error) && std::filesystem::exists(m_far, error)) {
            m_ready = true;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

PtyPair::~PtyPair()
{
    end();
}

void PtyPair::end()
{
    if (m_pid <= 0)
        return;
    // Not SIGTERM: socat 1.7.4 puts off its exit on a signal that comes while it is still
    // setting up (between making the links and its first wait for data) until its wait returns,
    // and with no data coming it never does. SIGKILL always ends it; its pty ends close with the
    // process, and the links it would have removed are removed here.
    ::kill(m_pid, SIGKILL);
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) { }
    m_pid = -1;
    ::unlink(m_near.c_str());
    ::unlink(m_far.c_str());
}

std::string PtyPair::endedHow() const
{
    if (m_pid <= 0)
        return std::string();
    // Not reaped here: end() still waits for it.
    siginfo_t info {};
    if (::waitid(P_PID, static_cast<id_t>(m_pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid == 0)
        return std::string();
    if (info.si_code == CLD_EXITED) {
        // socat ends with 128 + the signal's number on a signal it catches (SIGTERM, SIGHUP, SIGINT).
        const std::string caught
            = info.si_status > 128 ? " (it ends so on signal " + std::to_string(info.si_status - 128) + ")" : "";
        return "socat (process " + std::to_string(m_pid) + ") ended with status " + std::to_string(info.si_status)
            + caught;
    }
    return "socat (process " + std::to_string(m_pid) + ") ended on signal " + std::to_string(info.si_status);
}

namespace {

// Opens the port, locks it when told, hands it to a child when told, then says which process
// holds it and sleeps.
constexpr const char* kHolderScript = R"(
use Fcntl qw(:flock O_RDWR O_NOCTTY);
my ($path, $lock, $handOver, $pidFile) = @ARGV;
sysopen(my $port, $path, O_RDWR | O_NOCTTY) or die "open $path: $!";
if ($lock) { flock($port, LOCK_EX | LOCK_NB) or die "lock $path: $!"; }
if ($handOver) { my $child = fork(); die "fork: $!" unless defined $child; exit 0 if $child; }
open(my $out, '>', "$pidFile.part") or die; print $out $$; close $out;
rename("$pidFile.part", $pidFile) or die;
sleep 600 while 1;
)";
constexpr auto kHoldLimit = std::chrono::seconds(10);

} // namespace

PortHolder::PortHolder(const std::string& path, const std::string& pidFile, Options options)
{
    // bash starts perl under the name given, whatever it holds.
    std::vector<std::string> words { "bash", "-c", "exec -a \"$0\" perl -e \"$1\" -- \"${@:2}\"", options.startedAs,
        kHolderScript, path, options.lock ? "1" : "0", options.handOver ? "1" : "0", pidFile };
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    if (::posix_spawnp(&m_started, "bash", nullptr, nullptr, argv.data(), environ) != 0) {
        m_started = -1;
        return;
    }
    const auto limit = std::chrono::steady_clock::now() + kHoldLimit;
    while (std::chrono::steady_clock::now() < limit) {
        std::ifstream written(pidFile);
        pid_t holder = -1;
        if (written >> holder && holder > 0) {
            m_holder = holder;
            if (m_holder != m_started)
                reap(); // it has ended, leaving the port to its child: gone, as such a process is
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

PortHolder::~PortHolder()
{
    if (m_holder > 0)
        ::kill(m_holder, SIGTERM);
    // A child it handed the port to is not this process's to wait for; it ends on its signal.
    if (m_started > 0 && m_holder != m_started)
        ::kill(m_started, SIGTERM); // it never got the port
    reap();
}

void PortHolder::reap()
{
    if (m_started <= 0)
        return;
    int status = 0;
    while (::waitpid(m_started, &status, 0) < 0 && errno == EINTR) { }
    m_started = -1;
}

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "quor-serial-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr)
        m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code error;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, error);
}
