#pragma once
#include <string>

namespace PlatformLib {

// Makes a new folder in parent that only this user can enter, named prefix and six characters
// nobody can foretell: what the program puts there cannot be reached, replaced or planted by
// another user of a shared folder such as /tmp. The folder's path ending with '/', or empty
// (errno set) when none could be made.
std::string makePrivateFolder(const std::string& parent, const std::string& prefix);

// A folder made by makePrivateFolder, removed with its content when the object goes.
class PrivateFolder {
public:
    PrivateFolder(const std::string& parent, const std::string& prefix);
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    bool made() const { return !m_path.empty(); }
    // The folder, ending with '/'; empty when it could not be made.
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace PlatformLib
