#pragma once
#include <string>

namespace QuorKitLib {

// The version texts built into a program or library file. Each file made by this project
// carries its "FileVersion" text in its read-only data, where this reader finds it again,
// whether the file is running or not.
class FileVersion {
public:
    virtual ~FileVersion() = default;
    virtual void clear() { m_fileVersion.clear(); }

    // The running program's own file when modulePath is null, else that file.
    bool readModule(const char* modulePath);
    // False, with every text empty, when the file cannot be read or carries no version text.
    bool readFile(const std::string& path);

    std::string fileVersion() const { return m_fileVersion; }

private:
    std::string m_fileVersion;
};

} // namespace QuorKitLib
