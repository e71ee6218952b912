#include "common/json/JsonMembers.h"

#include <boost/property_tree/ptree.hpp>

#include <set>

namespace CommonLib {

std::optional<std::string> memberGivenTwice(const boost::property_tree::ptree& object)
{
    std::set<std::string> names;
    for (const auto& member : object)
        if (!names.insert(member.first).second)
            return member.first;
    return std::nullopt;
}

} // namespace CommonLib
