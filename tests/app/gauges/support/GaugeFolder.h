/*
 * Lets a test write, read and look up files by bare name in the custom gauge folder, which is
 * created when the object is constructed.
 */
#pragma once
#include "app/routes/folders/AppFolders.h"
#include "app/routes/support/UserFolders.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// A private user for one test, with its custom gauge folder made and empty.
class GaugeFolder {
public:
    // m_user is constructed before this body runs, so the path is already the private user's.
    GaugeFolder() { std::filesystem::create_directories(path()); }

    // The custom gauge folder, ending in '/'.
    std::string path() const { return getCustomGaugesFolder(); }
    std::string file(const std::string& name) const { return path() + name; }

    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream(file(name), std::ios::binary) << text;
    }
    std::string read(const std::string& name) const
    {
        // A missing file reads as an empty string, just like an empty one; exists() tells them
        // apart.
        std::ifstream in(file(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string& name) const { return std::filesystem::exists(file(name)); }
    void removeFolder() const { std::filesystem::remove_all(path()); }

    UserFolders& user() { return m_user; }

private:
    UserFolders m_user;
};
