/*
 * Keeps the docking arrangement, the frame width saved with it and the application look as text
 * values under "workspace" in one settings file. The arrangement is handed back only under a
 * matching layout version; width and look are read without that check.
 */
#include "app/shell/frame/LayoutStore.h"

#include <boost/lexical_cast.hpp>

namespace Shell {

namespace {

namespace pt = boost::property_tree;

const pt::ptree::path_type perspectivePath("workspace.perspective");
const pt::ptree::path_type lookPath("workspace.application_look");
const pt::ptree::path_type versionPath("workspace.layout_version");
const pt::ptree::path_type widthPath("workspace.layout_width");

} // namespace

LayoutStore::LayoutStore(std::string filePath)
    : m_file(SettingsFile::forPath(filePath))
{
}

std::optional<std::string> LayoutStore::load() const
{
    int version = 0;
    // Text that is not wholly a number, such as "2x" or nothing, fails the conversion and counts
    // as a foreign version.
    if (!boost::conversion::try_lexical_convert(m_file->get(versionPath), version) || version != kLayoutVersion)
        return std::nullopt;
    std::string value = m_file->get(perspectivePath);
    if (value.empty())
        return std::nullopt;
    return value;
}

std::optional<int> LayoutStore::loadWidth() const
{
    int width = 0;
    // "1280" gives 1280; "0" and "-5" convert but are refused as widths.
    if (!boost::conversion::try_lexical_convert(m_file->get(widthPath), width) || width <= 0)
        return std::nullopt;
    return width;
}

std::optional<int> LayoutStore::loadLook() const
{
    int look = 0;
    // Zero and negative numbers pass here, unlike in loadWidth.
    if (!boost::conversion::try_lexical_convert(m_file->get(lookPath), look))
        return std::nullopt;
    return look;
}

int LayoutStore::saveLook(int look)
{
    return m_file->put(lookPath, std::to_string(look));
}

int LayoutStore::save(const std::string& perspective, int frameWidth)
{
    // A nonzero result ends the save at once, leaving the later values unput.
    if (const int failed = m_file->put(versionPath, std::to_string(kLayoutVersion)))
        return failed;
    if (const int failed = m_file->put(widthPath, std::to_string(frameWidth)))
        return failed;
    return m_file->put(perspectivePath, perspective);
}

bool LayoutStore::failureTold() const
{
    return m_file->cannotBeReplaced();
}

std::string LayoutStore::failure() const
{
    return m_file->writeFailure();
}

} // namespace Shell
