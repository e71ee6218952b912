#include "platform/folders/PrivateFolder.h"

#include <cstdlib>
#include <filesystem>

namespace PlatformLib {

std::string makePrivateFolder(const std::string& parent, const std::string& prefix)
{
    std::string pattern = parent;
    if (pattern.empty() || pattern.back() != '/')
        pattern += '/';
    pattern += prefix + "XXXXXX";
    // mkdtemp makes the folder itself, with mode 0700, and fails rather than take one that is
    // there already (a folder or a link planted at the name).
    if (::mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern + "/";
}

PrivateFolder::PrivateFolder(const std::string& parent, const std::string& prefix)
    : m_path(makePrivateFolder(parent, prefix))
{
}

PrivateFolder::~PrivateFolder()
{
    if (m_path.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

} // namespace PlatformLib
