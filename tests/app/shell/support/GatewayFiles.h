#pragma once
// A gateway's configuration file as the program saves one: the PGN and sentence tables a new
// configuration of that base configuration holds, in the order the program writes them.
#include "app/config/documents/KTRDocumentControls.h"
#include "app/config/support/NoDocumentServices.h"

#include <boost/property_tree/ptree.hpp>

namespace ShellTest {

inline boost::property_tree::ptree newGatewayTables(int translateType)
{
    NoDocumentServices services;
    KTRDocumentControls made("Gateway", "Gateway", 0, true, translateType, services);
    boost::property_tree::ptree tables;
    made.getGridData(tables);
    return tables;
}

} // namespace ShellTest
