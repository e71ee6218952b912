#include "app/config/files/ConfigSnapshot.h"

#include "app/config/documents/DocumentControls.h"
#include "app/config/documents/KTRDocumentControls.h"
#include "app/config/documents/SelectorValues.h"
#include "app/config/families/ModelFamilies.h"
#include "standards/database/selectors/SelectGauge.h"
#include "standards/database/ui/IUiClient.h"
#include "standards/database/ui/UiClients.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>

namespace {

namespace pt = boost::property_tree;

const char* const kPgnTable = "DBElementN2KPGNsGridTableAdaptor";
const char* const kSentenceTable = "DBN183SentencesGridTableAdaptor";

// The gateway's tables in their JSON form; empty for a document of another family.
pt::ptree tablesOf(DocumentControls& controls)
{
    pt::ptree tables;
    if (auto* gateway = dynamic_cast<KTRDocumentControls*>(&controls))
        gateway->getGridData(tables);
    return tables;
}

// The text of every value the user edits, in the model's order: each client and, for a group
// (an engine-monitor channel), each selector it holds.
std::vector<std::string> valueTexts(DocumentControls& controls)
{
    std::vector<std::string> texts;
    for (QuorKitLib::IUiClient* client : controls.getUiClients()) {
        texts.push_back(client->getText());
        if (!client->isGroup())
            continue;
        for (QuorKitLib::IUiClient* member : client->children())
            if (member != nullptr)
                texts.push_back(member->getText());
    }
    return texts;
}

// The engine monitor's gauge selectors, in the model's order.
std::vector<const QuorKitLib::SelectGauge*> gaugesOf(DocumentControls& controls)
{
    std::vector<const QuorKitLib::SelectGauge*> gauges;
    for (QuorKitLib::IUiClient* client : controls.getUiClients())
        if (client->isGroup())
            for (QuorKitLib::IUiClient* member : client->children())
                if (const auto* gauge = dynamic_cast<const QuorKitLib::SelectGauge*>(member))
                    gauges.push_back(gauge);
    return gauges;
}

// The curve a save keeps with the gauge's text: the device's, while the channel keeps it.
std::vector<std::uint8_t> curveSaved(const QuorKitLib::SelectGauge& gauge)
{
    const std::vector<std::uint8_t>* kept = gauge.keptDeviceBlock();
    return kept ? *kept : std::vector<std::uint8_t>();
}

template <typename Snapshot>
bool rowsDiffer(const std::vector<Snapshot>& snapshot, const pt::ptree& rows)
{
    std::size_t at = 0;
    for (const auto& row : rows) {
        if (at >= snapshot.size() || !snapshot[at].matches(row.second))
            return true;
        ++at;
    }
    return false;
}

} // namespace

RowSnapshot::RowSnapshot(const pt::ptree& row)
    : isRx(row.get<bool>("is_rx"))
    , isTx(row.get<bool>("is_tx"))
    , txRate(row.get<int>("tx_rate"))
{
}

bool RowSnapshot::settingsMatch(const pt::ptree& row) const
{
    return isRx == row.get<bool>("is_rx") && isTx == row.get<bool>("is_tx") && txRate == row.get<int>("tx_rate");
}

PgnRowSnapshot::PgnRowSnapshot(const pt::ptree& row)
    : RowSnapshot(row)
    , pgn(row.get<int>("pgn"))
{
}

bool PgnRowSnapshot::matches(const pt::ptree& row) const
{
    return settingsMatch(row) && pgn == row.get<int>("pgn");
}

SentenceRowSnapshot::SentenceRowSnapshot(const pt::ptree& row)
    : RowSnapshot(row)
    , formatter(row.get<std::string>("Formatter"))
{
}

bool SentenceRowSnapshot::matches(const pt::ptree& row) const
{
    return settingsMatch(row) && formatter == row.get<std::string>("Formatter");
}

void ConfigSnapshot::clear()
{
    m_taken = false;
    m_values.clear();
    m_curvesSaved.clear();
    m_curvesWritten.clear();
    m_pgnRows.clear();
    m_sentenceRows.clear();
}

void ConfigSnapshot::take(DocumentControls& controls)
{
    clear();
    m_values = valueTexts(controls);
    for (const QuorKitLib::SelectGauge* gauge : gaugesOf(controls)) {
        m_curvesSaved.push_back(curveSaved(*gauge));
        m_curvesWritten.push_back(gauge->blockWritten());
    }
    if (QuorKitLib::isGatewayFamily(controls.getBaseModelId())) {
        for (const auto& table : tablesOf(controls)) {
            const std::string name = table.second.get<std::string>("table_name");
            if (name != kPgnTable && name != kSentenceTable)
                continue;
            for (const auto& row : table.second.get_child("rows")) {
                if (name == kPgnTable)
                    m_pgnRows.emplace_back(row.second);
                else
                    m_sentenceRows.emplace_back(row.second);
            }
        }
    }
    m_taken = true;
}

bool ConfigSnapshot::differsFrom(DocumentControls& controls) const
{
    const std::vector<std::string> values = valueTexts(controls);
    if (values.size() > m_values.size() || !std::equal(values.begin(), values.end(), m_values.begin()))
        return true;
    // A gauge picked from the list in place of a device's curve kept under the same text is a
    // change: the save and the send no longer write that curve.
    const std::vector<const QuorKitLib::SelectGauge*> gauges = gaugesOf(controls);
    for (std::size_t i = 0; i < gauges.size(); ++i)
        if (i >= m_curvesSaved.size() || curveSaved(*gauges[i]) != m_curvesSaved[i])
            return true;
    // The tables of every gateway family count, as they are the larger part of its settings.
    if (!QuorKitLib::isGatewayFamily(controls.getBaseModelId()))
        return false;
    for (const auto& table : tablesOf(controls)) {
        const std::string name = table.second.get<std::string>("table_name");
        const auto& rows = table.second.get_child("rows");
        if ((name == kPgnTable && rowsDiffer(m_pgnRows, rows))
            || (name == kSentenceTable && rowsDiffer(m_sentenceRows, rows)))
            return true;
    }
    return false;
}

std::string ConfigSnapshot::partedCurvesText(DocumentControls& controls) const
{
    std::string channels;
    std::size_t count = 0;
    const std::vector<const QuorKitLib::SelectGauge*> gauges = gaugesOf(controls);
    for (std::size_t i = 0; i < gauges.size() && i < m_curvesWritten.size(); ++i) {
        if (gauges[i]->blockWritten() == m_curvesWritten[i])
            continue;
        channels += (count++ == 0 ? "" : ", ") + controls.pageLabel(*gauges[i]) + " '"
            + shownValue(gauges[i]->getText()) + "'";
    }
    if (count == 0)
        return {};
    return "the custom gauge folder no longer holds the device's " + std::string(count == 1 ? "curve" : "curves")
        + " for " + channels;
}
