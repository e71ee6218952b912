#pragma once
#include <string>
#include <vector>

// The program's command line, read from the arguments as the system gives them: bytes, as file
// names on Linux are, each argument in its place (none dropped, none taken for another).
struct CommandLine_s {
    std::string port; // --port: the port opened for this run instead of the saved one
    std::string baud; // --baud: one of the rates the program offers
    std::string settingsFile; // --settings: another settings file
    std::string screenshot; // --screenshot: the picture taken once the lists have rows
    std::vector<std::string> files; // configuration files to open
};

inline constexpr const char* kCommandLineUsage = "usage: quorvelin-toolkit [--port PORT] [--baud RATE] "
                                                 "[--settings FILE] [--screenshot FILE.png] "
                                                 "[CONFIGURATION.quoc ...]";

// Reads arguments (the program's name left out) into line. An option without its value (none
// follows, or what follows is empty or starts with "-"), a baud rate that is none of rates, an
// option the program does not know and an empty argument are refused: the text says why (the
// argument written out as ShownText shows it), and line is left as it was. Empty when sound.
std::string readCommandLine(
    const std::vector<std::string>& arguments, const std::vector<int>& rates, CommandLine_s& line);
