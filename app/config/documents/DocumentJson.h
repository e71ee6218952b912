#pragma once
#include <boost/property_tree/ptree.hpp>

#include <string>

// The JSON texts of the configuration routes: the property-tree writer's indented form, every
// value a string and an empty list written as "".
std::string writeDocumentJson(const boost::property_tree::ptree& tree);
boost::property_tree::ptree readDocumentJson(const std::string& text);
// A name of bytes from outside (a device's configuration name, a file's name) in such a text, which
// holds UTF-8 only: the member gives it as text, the bytes that are not written out as \xNN
// (CommonLib::textOfBytes), and where that text is not the bytes themselves "<member>_bytes"
// gives them as hexadecimal text, so that the name comes back byte for byte.
void putNameBytes(boost::property_tree::ptree& tree, const std::string& member, const std::string& bytes);
// The name putNameBytes put: the bytes of "<member>_bytes" where it gives them, else the member's
// text; throws as ptree::get does where the member is absent.
std::string nameBytesOf(const boost::property_tree::ptree& tree, const std::string& member);
// Appends an unnamed member: a list entry.
void appendListEntry(boost::property_tree::ptree& list, const boost::property_tree::ptree& entry);
