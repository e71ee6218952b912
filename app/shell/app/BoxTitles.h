#pragma once
#include <string>

// The program's own name, the title of boxes about no command in particular.
inline constexpr const char* kProgramBoxTitle = "Quorvelin Toolkit";

// The title of a box about a route call that failed: the name the user knows for what the
// route serves (its pane, its command), never the route itself.
std::string routeBoxTitle(const std::string& route);

// The title a box shows for a caption: the caption itself, unless it is an internal name (a
// route, or a class and method joined by "::"), which no box shows.
std::string boxTitle(const std::string& caption);
