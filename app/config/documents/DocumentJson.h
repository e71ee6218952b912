#pragma once
#include <boost/property_tree/ptree.hpp>

#include <string>

// The JSON texts of the configuration routes: the property-tree writer's indented form, every
// value a string and an empty list written as "".
std::string writeDocumentJson(const boost::property_tree::ptree& tree);
boost::property_tree::ptree readDocumentJson(const std::string& text);
// Appends an unnamed member: a list entry.
void appendListEntry(boost::property_tree::ptree& list, const boost::property_tree::ptree& entry);
