/*
 * Builds the status bar's texts from numbers and a folder name, using fixed printf patterns.
 */
#include "app/shell/frame/StatusTexts.h"

#include <cstdio>

namespace Shell {

namespace {

template <class... Args> std::string format(const char* pattern, Args... args)
{
    // snprintf cuts a longer text to 63 characters and its end mark, so this suits only short
    // patterns with numbers. "%3d" pads 7 to two blanks and a 7, which keeps the width steady up
    // to 999.
    char text[64];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

} // namespace

std::string pcReceiveLoadText(int percent)
{
    return format("PC Receive Load (%3d%%)   ", percent);
}
std::string busLoadText(int percent)
{
    return format("NMEA 2000 Bus Load (%3d%%)   ", percent);
}
std::string commandTimeoutsText(int localMs, int remoteMs)
{
    return format("%3dms | %3dms   ", localMs, remoteMs);
}

std::string loggingText(const std::string& folder)
{
    return folder.empty() ? std::string("Logging") : "Logging to " + folder;
}

} // namespace Shell
