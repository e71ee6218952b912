#include "standards/database/GaugeNames.h"

#include "common/support/DegreeSigns.h"
#include "standards/database/ui/UiChoice.h"

#include <unordered_map>

namespace StandardsLib {

std::string configurationName(const std::string& name)
{
    return CommonLib::withoutDegreeSigns(name);
}

std::vector<std::size_t> gaugesNamedBy(const std::string& text, const std::vector<GaugeName_s>& gauges)
{
    const std::string named = configurationName(text);
    std::vector<std::size_t> found;
    if (named.empty())
        return found;
    for (const bool blanksAside : { false, true }) {
        for (std::size_t i = 0; i < gauges.size(); ++i) {
            const std::string own = configurationName(gauges[i].name);
            if (blanksAside ? QuorKitLib::sameValueText(own, named) : own == named)
                found.push_back(i);
        }
        if (!found.empty())
            break;
    }
    return found;
}

std::vector<std::size_t> rivalsOf(std::size_t index, const std::vector<GaugeName_s>& gauges)
{
    std::vector<std::size_t> rivals;
    if (index >= gauges.size())
        return rivals;
    const std::string named = configurationName(gauges[index].name);
    for (std::size_t i = 0; i < gauges.size(); ++i)
        if (i != index && (configurationName(gauges[i].name) == named || gauges[i].key == gauges[index].key))
            rivals.push_back(i);
    return rivals;
}

std::vector<bool> gaugesFoundAlone(const std::vector<GaugeName_s>& gauges)
{
    std::vector<std::string> names;
    names.reserve(gauges.size());
    std::unordered_map<std::string, std::size_t> byName;
    std::unordered_map<std::string, std::size_t> byKey;
    for (const GaugeName_s& gauge : gauges) {
        names.push_back(configurationName(gauge.name));
        ++byName[names.back()];
        ++byKey[gauge.key];
    }
    // A gauge has no rival where it alone has its name and it alone its key.
    std::vector<bool> alone(gauges.size());
    for (std::size_t i = 0; i < gauges.size(); ++i)
        alone[i] = !names[i].empty() && byName[names[i]] == 1 && byKey[gauges[i].key] == 1;
    return alone;
}

} // namespace StandardsLib
