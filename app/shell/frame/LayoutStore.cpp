#include "app/shell/frame/LayoutStore.h"

#include "common/errors/QVNErrorCode.h"

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace Shell {

namespace {

namespace pt = boost::property_tree;

const pt::ptree::path_type perspectivePath("workspace.perspective");
const char* const lookPath = "workspace.application_look";

// The file as stored; empty when there is none or it is not JSON. unreadable is set when the
// file exists but cannot be read: writing over it would lose the other settings.
pt::ptree readTree(const std::string& filePath, bool& unreadable)
{
    pt::ptree tree;
    std::error_code error;
    unreadable = false;
    if (!std::filesystem::exists(filePath, error))
        return tree;
    std::ifstream in(filePath);
    if (!in) {
        unreadable = true;
        return tree;
    }
    try {
        pt::read_json(in, tree);
    } catch (const pt::ptree_error&) {
        tree.clear();
    }
    return tree;
}

} // namespace

LayoutStore::LayoutStore(std::string filePath)
    : m_filePath(std::move(filePath))
{
}

std::optional<std::string> LayoutStore::load() const
{
    bool unreadable = false;
    const pt::ptree tree = readTree(m_filePath, unreadable);
    const auto value = tree.get_optional<std::string>(perspectivePath);
    if (!value || value->empty())
        return std::nullopt;
    return *value;
}

std::optional<int> LayoutStore::loadLook() const
{
    bool unreadable = false;
    const auto look = readTree(m_filePath, unreadable).get_optional<int>(lookPath);
    return look ? std::optional<int>(*look) : std::nullopt;
}

int LayoutStore::saveLook(int look)
{
    return write(lookPath, std::to_string(look));
}

int LayoutStore::save(const std::string& perspective)
{
    return write("workspace.perspective", perspective);
}

int LayoutStore::write(const char* key, const std::string& value)
{
    bool unreadable = false;
    pt::ptree tree = readTree(m_filePath, unreadable);
    if (unreadable)
        return QVN_ERR_SETTINGS_WRITE;
    tree.put(key, value);
    const std::filesystem::path path(m_filePath);
    std::error_code error;
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path(), error);
    const std::string temporary = m_filePath + "." + std::to_string(::getpid()) + ".layout.tmp";
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::trunc);
        if (out) {
            try {
                pt::write_json(out, tree);
                out.flush();
                written = static_cast<bool>(out);
            } catch (const pt::ptree_error&) {
                written = false;
            }
        }
    }
    if (!written || std::rename(temporary.c_str(), m_filePath.c_str()) != 0) {
        std::remove(temporary.c_str());
        return QVN_ERR_SETTINGS_WRITE;
    }
    return 0;
}

} // namespace Shell
