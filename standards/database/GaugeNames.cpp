#include "standards/database/GaugeNames.h"

#include "common/support/DegreeSigns.h"
#include "standards/database/ui/UiChoice.h"

#include <unordered_map>

namespace StandardsLib {

namespace {

// The texts a configuration finds the gauge by: its name and its key as it reads them (one text
// where they are the same, as a custom gauge's are).
std::vector<std::string> textsOf(const GaugeName_s& gauge)
{
    std::vector<std::string> texts { configurationName(gauge.name) };
    std::string key = configurationName(gauge.key);
    if (key != texts.front())
        texts.push_back(std::move(key));
    return texts;
}

} // namespace

std::string configurationName(const std::string& name)
{
    // A file holds no degree sign, and its reader counts no blank around a value: " 90\u00B0 " is
    // read as "90" whichever comes off first.
    return std::string(QuorKitLib::withoutBlanksAround(CommonLib::withoutDegreeSigns(name)));
}

std::vector<std::size_t> gaugesNamedBy(const std::string& text, const std::vector<GaugeName_s>& gauges)
{
    const std::string named = configurationName(text);
    std::vector<std::size_t> found;
    if (named.empty())
        return found;
    for (std::size_t i = 0; i < gauges.size(); ++i)
        for (const std::string& own : textsOf(gauges[i]))
            if (own == named) {
                found.push_back(i);
                break;
            }
    return found;
}

std::vector<std::size_t> rivalsOf(std::size_t index, const std::vector<GaugeName_s>& gauges)
{
    std::vector<std::size_t> rivals;
    if (index >= gauges.size())
        return rivals;
    const std::vector<std::string> texts = textsOf(gauges[index]);
    for (std::size_t i = 0; i < gauges.size(); ++i) {
        if (i == index)
            continue;
        bool shared = false;
        for (const std::string& other : textsOf(gauges[i]))
            for (const std::string& own : texts)
                shared = shared || other == own;
        if (shared)
            rivals.push_back(i);
    }
    return rivals;
}

std::vector<bool> gaugesFoundAlone(const std::vector<GaugeName_s>& gauges)
{
    std::vector<std::vector<std::string>> texts;
    texts.reserve(gauges.size());
    // How many gauges answer to each text.
    std::unordered_map<std::string, std::size_t> answering;
    for (const GaugeName_s& gauge : gauges) {
        texts.push_back(textsOf(gauge));
        for (const std::string& text : texts.back())
            ++answering[text];
    }
    // A gauge has no rival where it alone answers to each of its texts.
    std::vector<bool> alone(gauges.size());
    for (std::size_t i = 0; i < gauges.size(); ++i) {
        alone[i] = !texts[i].front().empty();
        for (const std::string& text : texts[i])
            alone[i] = alone[i] && answering[text] == 1;
    }
    return alone;
}

bool isNameOrKeyOf(const std::string& text, const GaugeName_s& gauge)
{
    const std::string kept = CommonLib::withoutDegreeSigns(text);
    return kept == CommonLib::withoutDegreeSigns(gauge.name) || kept == CommonLib::withoutDegreeSigns(gauge.key);
}

} // namespace StandardsLib
