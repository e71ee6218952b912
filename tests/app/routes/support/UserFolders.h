#pragma once
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>

// A private home for one test: HOME and the XDG variables point into a fresh folder under the
// temporary directory, and everything is put back (and the folder removed) afterwards.
class UserFolders {
public:
    UserFolders()
        : m_root(std::filesystem::temp_directory_path()
            / ("quor-routes-" + std::to_string(::getpid()) + "-" + std::to_string(++s_count)))
    {
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        set("HOME", (m_root / "home").string());
        set("XDG_CONFIG_HOME", (m_root / "config").string());
        set("XDG_DATA_HOME", (m_root / "data").string());
        set("XDG_DOCUMENTS_DIR", (m_root / "docs").string());
        set("XDG_DESKTOP_DIR", (m_root / "desk").string());
    }
    ~UserFolders()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        std::error_code ignored;
        std::filesystem::remove_all(m_root, ignored);
    }
    UserFolders(const UserFolders&) = delete;
    UserFolders& operator=(const UserFolders&) = delete;

    // Sets (or, for an empty value, removes) a variable for the test's lifetime.
    void set(const std::string& name, const std::string& value)
    {
        if (!m_saved.count(name)) {
            const char* old = std::getenv(name.c_str());
            m_saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value.empty())
            ::unsetenv(name.c_str());
        else
            ::setenv(name.c_str(), value.c_str(), 1);
    }

    const std::filesystem::path& root() const { return m_root; }
    std::string path(const std::string& relative) const { return (m_root / relative).string(); }

private:
    inline static int s_count = 0;
    std::filesystem::path m_root;
    std::map<std::string, std::optional<std::string>> m_saved;
};
