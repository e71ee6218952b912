#pragma once
#include <boost/property_tree/ptree_fwd.hpp>

#include <optional>
#include <string>

namespace CommonLib {

// The first member name that a JSON object read into a property tree gives twice; none when it
// gives each once. The tree keeps every member of a name, where lookups by name find only the
// first: a file that gives one twice is refused, so that no value is read past or lost on a save.
std::optional<std::string> memberGivenTwice(const boost::property_tree::ptree& object);

} // namespace CommonLib
