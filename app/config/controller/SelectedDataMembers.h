#pragma once
#include <boost/property_tree/ptree_fwd.hpp>

#include <string>

namespace CommonLib {
class JsonTextObjects;
}

class DocumentControls;

// The members of a configuration's selected data (a file, or another document's) beside the
// family's own part: which device and base configuration the data are of, and what the data hold
// that the configuration writes itself. A refusal (std::runtime_error) names the member as the
// file writes it and its value, shown as a box shows it. objects: which of the tree's values the
// text it was read from wrote as objects (JsonTextObjects).

// The family the data are of: "base_model_id", else the family of "model_id"; refused when
// neither names a family whose configuration the program keeps.
int familyOfData(const boost::property_tree::ptree& tree, const CommonLib::JsonTextObjects& objects);
// The data's "translate_type": refused when absent or no base configuration of the family.
int translateTypeOfData(const boost::property_tree::ptree& tree, const CommonLib::JsonTextObjects& objects, int family);

// Refuses data whose "type" is not the selected data's or that give a member twice, and notes
// every member the family's selected data do not hold (the document leaves it out).
void checkDataMembers(
    const boost::property_tree::ptree& tree, const CommonLib::JsonTextObjects& objects, DocumentControls& document);

// The database a gateway's data carry with translate type 0 ("device_database", which the
// document then holds) and the numbers that describe it, as the selected data write them: a
// database that is no hexadecimal text or that the document does not take (refused saying why:
// too large, damaged, another device's or none), a list or an object in a member's place, a
// number other than the database's own, or numbers of a database the data do not give, refuse
// the data; a number the data do not give is noted with the database's, and those the
// configuration does not write (no database taken from the device) are noted as left out.
void applyDatabaseMembers(
    const boost::property_tree::ptree& tree, const CommonLib::JsonTextObjects& objects, DocumentControls& document);
