#include "app/shell/app/CommandLine.h"

#include "common/support/ShownText.h"

#include <algorithm>

namespace {

// An argument as a refusal names it: a file name's bytes or a control character are written out,
// and a long one keeps its start and its end.
constexpr std::size_t kShownArgumentLength = 120;

std::string quoted(const std::string& argument)
{
    return "'" + CommonLib::shownShortened(argument, kShownArgumentLength) + "'";
}

// The rate as the rate list writes it: the port's list is searched for that text.
bool isOfferedRate(const std::string& text, const std::vector<int>& rates)
{
    return std::any_of(rates.begin(), rates.end(), [&](int rate) { return text == std::to_string(rate); });
}

std::string ratesText(const std::vector<int>& rates)
{
    std::string text;
    for (const int rate : rates)
        text += (text.empty() ? "" : ", ") + std::to_string(rate);
    return text;
}

} // namespace

std::string readCommandLine(
    const std::vector<std::string>& arguments, const std::vector<int>& rates, CommandLine_s& line)
{
    CommandLine_s read;
    const struct {
        const char* name;
        std::string CommandLine_s::*value;
    } options[] = {
        { "--port", &CommandLine_s::port },
        { "--baud", &CommandLine_s::baud },
        { "--settings", &CommandLine_s::settingsFile },
        { "--screenshot", &CommandLine_s::screenshot },
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const auto option = std::find_if(
            std::begin(options), std::end(options), [&](const auto& known) { return argument == known.name; });
        if (option != std::end(options)) {
            // What follows an option is its value; another option, or nothing, is none. (A file
            // whose name starts with "-" is given as "./-name".)
            if (i + 1 == arguments.size() || arguments[i + 1].empty() || arguments[i + 1][0] == '-')
                return argument + " needs a value";
            const std::string& value = arguments[++i];
            if (option->value == &CommandLine_s::baud && !isOfferedRate(value, rates))
                return "--baud " + quoted(value) + " is none of the baud rates the program offers (" + ratesText(rates)
                    + ")";
            read.*(option->value) = value;
        } else if (argument.empty()) {
            return "an empty argument names no configuration file";
        } else if (argument[0] == '-') {
            return quoted(argument) + " is no option of the program";
        } else {
            read.files.push_back(argument);
        }
    }
    line = std::move(read);
    return {};
}
