#include "app/config/documents/ZAVDocumentControls.h"

#include "app/config/documents/SelectorValues.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/support/ShownText.h"
#include "model/devices/NMEADeviceInfo.h"
#include "app/firmware/images/MemBlocks.h"
#include "standards/database/DBBuilder.h"
#include "standards/database/DBEl_AnlgIn.h"
#include "standards/database/DBMemImage.h"
#include "standards/database/IGauge.h"
#include "standards/database/selectors/SelectGauge.h"

#include <set>
#include <stdexcept>

ZAVDocumentControls::ZAVDocumentControls(
    std::string description, std::string name, std::uint64_t deviceId, bool synchronised, int translateType)
    : DocumentControls(std::move(description), std::move(name), 3, deviceId, synchronised, translateType)
{
}

namespace {

// The engine monitor's gauge selectors among the described controls.
template <typename Use> void forEachGauge(const DocumentControls& document, Use use)
{
    for (QuorKitLib::IUiClient* client : document.describedControls())
        if (const auto* gauge = dynamic_cast<const QuorKitLib::SelectGauge*>(client))
            use(*gauge);
}

// Where a configuration names a gauge by a name or key that several gauges answer to.
constexpr const char* kNamesakesText
    = "The configuration names gauges by names that more than one gauge of this computer answers to: names that "
      "differ only by degree signs, which a configuration does not keep, or by blanks at their ends, which do not "
      "tell gauges apart, or a custom gauge named as a catalogue gauge or its key. Rename such custom gauges with the "
      "Custom Gauge Manager and then choose the renamed gauge for each channel, as the configuration names the gauge "
      "by the name it had; or choose other gauges";

// A line of a box: the channel as its page labels it and its gauge, with what the bracket says.
std::string channelLineWith(
    const DocumentControls& document, const QuorKitLib::SelectGauge& gauge, const std::string& bracket)
{
    return "\n" + document.pageLabel(gauge) + ": '" + shownValue(gauge.getText()) + "'"
        + (bracket.empty() ? "" : " (" + bracket + ")");
}

// The same with the gauges given in brackets (by default those its gauge's name answers to where
// it finds none of them alone), or why the custom gauge file of that name holds no gauge.
std::string channelLine(const DocumentControls& document, const QuorKitLib::SelectGauge& gauge,
    const std::vector<QuorKitLib::SelectGauge::Namesake_s>& others)
{
    std::string bracket;
    for (const QuorKitLib::SelectGauge::Namesake_s& other : others)
        bracket += (bracket.empty() ? "" : ", ") + std::string(other.catalogue ? "the catalogue's " : "") + "'"
            + shownValue(other.name) + "'";
    if (const std::string fault = gauge.unreadFault(); bracket.empty() && !fault.empty())
        bracket = "its file " + fault;
    return channelLineWith(document, gauge, bracket);
}

std::string channelLine(const DocumentControls& document, const QuorKitLib::SelectGauge& gauge)
{
    return channelLine(document, gauge, gauge.namesakesOfText());
}

// Where the channel keeps a curve (a device's, or one a file gives) under a name that answers to
// gauges of this computer none of which writes that curve: those gauges; empty otherwise.
std::vector<QuorKitLib::SelectGauge::Namesake_s> gaugesBesideCurve(const QuorKitLib::SelectGauge& gauge)
{
    return gauge.showsDeviceCurve() ? gauge.gaugesAnsweringText() : std::vector<QuorKitLib::SelectGauge::Namesake_s>();
}

// What of the curve the channel keeps the page cannot read as a gauge's (SelectGauge::curveFault),
// as a box's bracket says it; empty where it keeps none or one of a gauge.
std::string keptCurveFault(const QuorKitLib::SelectGauge& gauge)
{
    const std::vector<std::uint8_t>* kept = gauge.keptDeviceBlock();
    const std::string fault = kept != nullptr ? QuorKitLib::SelectGauge::curveFault(*kept) : std::string();
    return fault.empty() ? fault : "the curve " + fault;
}

// What a curve the channel keeps (a device's, or one a file gives) is, as the read of a device
// and the opening of a file both tell it: of no points first (never written, whatever else it
// is), then another than the gauges its name answers to, then one the page cannot read as a
// gauge's, then a custom gauge's or a catalogue's curve this computer does not list.
enum class KeptCurve_e { kNoPoints, kOther, kUnread, kCustom, kListed };

KeptCurve_e keptCurveKind(const QuorKitLib::SelectGauge& gauge, const std::vector<std::uint8_t>& block)
{
    return QuorKitLib::SelectGauge::hasNoPoints(block)  ? KeptCurve_e::kNoPoints
        : !gaugesBesideCurve(gauge).empty()             ? KeptCurve_e::kOther
        : !keptCurveFault(gauge).empty()                ? KeptCurve_e::kUnread
        : QuorKitLib::SelectGauge::isCustomBlock(block) ? KeptCurve_e::kCustom
                                                        : KeptCurve_e::kListed;
}

// The line of a channel that keeps a curve, the same in every box: with the gauges its name
// answers to where it is none of theirs, else with what the page cannot read of it, else with
// the gauges its name answers to none of which it finds alone.
std::string keptCurveLine(const DocumentControls& document, const QuorKitLib::SelectGauge& gauge)
{
    if (const auto beside = gaugesBesideCurve(gauge); !beside.empty())
        return channelLine(document, gauge, beside);
    if (const std::string fault = keptCurveFault(gauge); !fault.empty())
        return channelLineWith(document, gauge, fault);
    return channelLine(document, gauge);
}

// Where the channel names a gauge that no list holds by a text that answers to one gauge of this
// computer once the blanks at its ends are set aside, but is not that gauge's name or key as it
// stands: that gauge, which the text would otherwise be read as. Empty otherwise.
std::vector<QuorKitLib::SelectGauge::Namesake_s> readOtherwiseAs(const QuorKitLib::SelectGauge& gauge)
{
    return gauge.lacksItsCurve() && gauge.namesakesOfText().empty() ? gauge.gaugesAnsweringText()
                                                                     : std::vector<QuorKitLib::SelectGauge::Namesake_s>();
}

} // namespace

std::string ZAVDocumentControls::gaugesText()
{
    // A configuration that cannot be built for another reason is told by the send that builds it.
    std::string beyond;
    try {
        beyond = curvesBeyondRoomText();
    } catch (const std::exception&) {
    }
    std::string text;
    for (const std::string& part : { unlistedGaugesText(beyond.empty()), namesakesText(), pointlessGaugesText(),
             beyond, gaugeFilesLeftOutText() })
        if (!part.empty())
            text += (text.empty() ? "" : "\n\n") + part;
    return text;
}

std::string ZAVDocumentControls::unlistedGaugesText(bool fits) const
{
    // The channels listed under what is missing, so that six channels take few lines.
    enum Missing {
        kCurve, kOtherwise, kUnreadFile, kCustomGauge, kListedCurve, kOtherCurve, kUnreadCurve, kNoPoints, kKinds
    };
    std::string channels[kKinds];
    forEachGauge(*this, [&](const QuorKitLib::SelectGauge& gauge) {
        const std::vector<std::uint8_t>* block = gauge.keptDeviceBlock();
        // A name of several gauges without a curve of its own is told with them (namesakesText).
        if (!gauge.showsUnlistedGauge() || (block == nullptr && !gauge.namesakesOfText().empty()))
            return;
        if (const auto otherwise = readOtherwiseAs(gauge); !otherwise.empty()) {
            channels[kOtherwise] += channelLine(*this, gauge, otherwise);
            return;
        }
        if (block == nullptr) {
            channels[gauge.unreadFault().empty() ? kCurve : kUnreadFile] += channelLine(*this, gauge);
            return;
        }
        constexpr Missing kKept[] = { kNoPoints, kOtherCurve, kUnreadCurve, kCustomGauge, kListedCurve };
        channels[kKept[static_cast<int>(keptCurveKind(gauge, *block))]] += keptCurveLine(*this, gauge);
    });
    const char* const headings[kKinds] = {
        "Not in this computer's catalogue, and the configuration does not hold their curves: it cannot be sent "
        "until they are there (custom gauges: import them with the Custom Gauge Manager) or others are chosen:",
        // A custom gauge of such a name was renamed since, or the file was written by hand.
        "Not in this computer's catalogue: no gauge has these names as they stand, each differing only by blanks at "
        "its ends from the gauge in brackets, which it would otherwise be read as. The configuration does not hold "
        "their curves: it cannot be sent until a gauge is chosen for each of these channels:",
        "Custom gauges whose files in this computer's custom gauge folder hold no gauge (what is wrong in brackets), "
        "and the configuration does not hold their curves: it cannot be sent until the files are mended or replaced "
        "with the Custom Gauge Manager or others are chosen:",
        fits ? "Custom gauges not in this computer's catalogue (import them with the Custom Gauge Manager to choose "
               "or change them); the file holds their curves, which a send writes as they stand:"
             : "Custom gauges not in this computer's catalogue (import them with the Custom Gauge Manager to choose "
               "or change them); the file holds their curves:",
        fits ? "Curves this program does not list; the file holds them, and a send writes them as they stand:"
             : "Curves this program does not list; the file holds them:",
        fits ? "Curves other than those of this computer's gauges their names answer to (in brackets); the file "
               "holds them, and a send writes them as they stand:"
             : "Curves other than those of this computer's gauges their names answer to (in brackets); the file "
               "holds them:",
        // A device may hold such a curve, as the read of one tells it (deviceCurvesText).
        fits ? "Curves the page cannot read as a gauge's (what in brackets); the file holds them, and a send writes "
               "them as they stand:"
             : "Curves the page cannot read as a gauge's (what in brackets); the file holds them:",
        // A device may hold such a curve, and a file saved from its read holds it too: the file
        // opens, but the curve maps no reading to a value and is never written.
        "Curves of no points, which measure nothing; the file holds them, but the configuration cannot be sent "
        "until others are chosen:",
    };
    std::string text;
    for (int kind = 0; kind < kKinds; ++kind)
        if (!channels[kind].empty())
            text += "\n" + std::string(headings[kind]) + channels[kind];
    return text.empty() ? text : "The configuration names gauges that this computer does not have." + text;
}

std::string ZAVDocumentControls::namesakesText() const
{
    // A curve kept under such a name is written as it stands (unlistedGaugesText).
    std::string channels;
    forEachGauge(*this, [&](const QuorKitLib::SelectGauge& gauge) {
        if (!gauge.namesakesOfText().empty() && gauge.keptDeviceBlock() == nullptr)
            channels += channelLine(*this, gauge);
    });
    return channels.empty() ? channels : kNamesakesText + (":" + channels);
}

std::string ZAVDocumentControls::deviceCurvesText() const
{
    const std::string other = m_deviceCurves.empty()
        ? m_deviceCurves
        : "The engine monitor holds gauge curves other than those of this computer's gauges their "
          "names answer to (in brackets). The page shows each under its name and keeps it as the "
          "device holds it: a save keeps it and a send writes it as it stands, until another gauge "
          "is chosen:"
            + m_deviceCurves;
    const std::string unread = m_unreadCurves.empty()
        ? m_unreadCurves
        : "The engine monitor holds gauge curves that the page cannot read as a gauge's (what in brackets). The "
          "page shows each under its name and keeps it as the device holds it: a save keeps it and a send writes "
          "it as it stands, until another gauge is chosen:"
            + m_unreadCurves;
    const std::string pointless = m_pointlessCurves.empty()
        ? m_pointlessCurves
        : "The engine monitor holds gauge curves of no points, which measure nothing. The page shows each under its "
          "name and keeps it as the device holds it: a save keeps it, but the configuration cannot be sent until "
          "others are chosen:"
            + m_pointlessCurves;
    std::string text;
    for (const std::string& part : { other, unread, pointless })
        if (!part.empty())
            text += (text.empty() ? "" : "\n\n") + part;
    return text;
}

std::string ZAVDocumentControls::gaugeFilesLeftOutText()
{
    // Told as the document is made, before its page has had its controls described.
    std::set<std::string> files;
    for (QuorKitLib::IUiClient* group : getUiClients())
        if (const auto* input = dynamic_cast<const StandardsLib::DBEl_AnlgIn*>(group))
            if (const QuorKitLib::SelectGauge* gauge = input->gauge())
                for (const std::string& file : gauge->gaugeFilesLeftOut())
                    files.insert(file);
    std::string text;
    for (const std::string& file : files)
        text += "\n'" + shownValue(file) + "'";
    return text.empty() ? text
                        : "The custom gauge folder holds gauge files whose names are not text (shown here with "
                          "those bytes written out as \\xNN). No list offers them; rename them with the Custom "
                          "Gauge Manager to choose them:"
            + text;
}

std::string ZAVDocumentControls::pointlessGaugesText() const
{
    // Those no list holds are told with them.
    std::string channels;
    forEachGauge(*this, [&](const QuorKitLib::SelectGauge& gauge) {
        if (!gauge.showsUnlistedGauge() && QuorKitLib::SelectGauge::hasNoPoints(gauge.blockWritten()))
            channels += channelLine(*this, gauge);
    });
    return channels.empty() ? channels
                            : "The configuration names custom gauges of no points, which measure nothing: it cannot be "
                              "sent until they are given points with the Custom Gauge Manager or others are chosen:"
            + channels;
}

std::string ZAVDocumentControls::curvesBeyondRoomText()
{
    try {
        getBuilder().buildImage();
        return {};
    } catch (const CommonLib::QuorErr& error) {
        if (error.code() != QVN_ERR_DB_IMAGE_RANGE)
            throw;
    }
    std::string channels;
    std::size_t taken = 0;
    forEachGauge(*this, [&](const QuorKitLib::SelectGauge& gauge) {
        const std::size_t bytes = gauge.blockWritten().size();
        if (bytes == 0)
            return;
        taken += bytes;
        channels
            += "\n" + pageLabel(gauge) + ": '" + shownValue(gauge.getText()) + "', " + std::to_string(bytes) + " bytes";
    });
    const auto* image = dynamic_cast<const StandardsLib::DBMemImage*>(&getBuilder());
    return "The configuration does not fit in the engine monitor, whose room for it is "
        + std::to_string(image != nullptr ? image->capacity() : 0) + " bytes: its gauge curves take "
        + std::to_string(taken) + " bytes. Choose smaller curves for some of these channels before sending:" + channels;
}

bool ZAVDocumentControls::acceptsDevice(const std::shared_ptr<QuorKitLib::NMEADeviceInfo>& device)
{
    // The custom gauges as their folder holds them now: the lists were read when the page
    // opened or the Custom Gauge Manager closed, and a gauge file may have come or gone since.
    for (QuorKitLib::IUiClient* client : describedControls())
        if (auto* gauge = dynamic_cast<QuorKitLib::SelectGauge*>(client))
            gauge->reloadCustomGauges();
    std::string lacking;
    std::string namesakes;
    std::string otherwise;
    forEachGauge(*this, [&](const QuorKitLib::SelectGauge& gauge) {
        if (!gauge.lacksItsCurve())
            return;
        if (const auto readAs = readOtherwiseAs(gauge); !readAs.empty())
            otherwise += channelLine(*this, gauge, readAs);
        else
            (gauge.namesakesOfText().empty() ? lacking : namesakes) += channelLine(*this, gauge);
    });
    if (!lacking.empty())
        throw std::runtime_error("The configuration cannot be sent: it names gauges that this computer does not "
                                 "have and does not hold their curves. Import them with the Custom Gauge Manager "
                                 "or choose other gauges first."
            + lacking);
    if (!namesakes.empty())
        throw std::runtime_error(
            "The configuration cannot be sent. " + std::string(kNamesakesText) + " first:" + namesakes);
    if (!otherwise.empty())
        throw std::runtime_error("The configuration cannot be sent: no gauge of this computer has the names these "
                                 "channels give as they stand, each differing only by blanks at its ends from the "
                                 "gauge in brackets. Choose a gauge for each of them first."
            + otherwise);
    // A curve without points maps no reading to a value: the program never writes one, as it
    // never takes one from a file.
    std::string pointless;
    forEachGauge(*this, [&](const QuorKitLib::SelectGauge& gauge) {
        if (QuorKitLib::SelectGauge::hasNoPoints(gauge.blockWritten()))
            pointless += channelLine(*this, gauge);
    });
    if (!pointless.empty())
        throw std::runtime_error("The configuration cannot be sent: the curves of these gauges have no points, so "
                                 "they measure nothing. Give them points with the Custom Gauge Manager or choose "
                                 "other gauges first."
            + pointless);
    if (const std::string beyond = curvesBeyondRoomText(); !beyond.empty())
        throw std::runtime_error("The configuration cannot be sent. " + beyond);
    if (!getBuilder().usesCustomGauge())
        return true;
    if (device && device->isConfigurable() && device->productInfoState() >= kProductInfoKnown
        && device->productInfo().firmwareVersionCode() >= kCustomGaugeFirmware)
        return true;
    throw std::runtime_error("As at least one Custom Gauge selected in configuration, device '"
        + (device ? device->modelAndSerial() : std::string()) + "' requires its firmware to be updated to v1.010 or "
        + "higher before it can accept this configuration");
}

int ZAVDocumentControls::loadDatabaseImage(const std::vector<std::uint8_t>& bytes)
{
    m_unshown.clear();
    m_deviceCurves.clear();
    m_unreadCurves.clear();
    m_pointlessCurves.clear();
    const int rc = DocumentControls::loadDatabaseImage(bytes);
    if (rc != 0)
        return rc;
    for (QuorKitLib::IUiClient* group : getUiClients())
        if (const auto* input = dynamic_cast<const StandardsLib::DBEl_AnlgIn*>(group)) {
            for (const StandardsLib::DBEl_AnlgIn::UnshownValue_s& value : input->unshownValues())
                m_unshown.push_back({ pageLabel(*value.client), value.held, value.client->getText() });
            // Told as the file saved from the read tells them (unlistedGaugesText), each by the
            // same line.
            const QuorKitLib::SelectGauge* gauge = input->gauge();
            const std::vector<std::uint8_t>* block = gauge != nullptr ? gauge->keptDeviceBlock() : nullptr;
            if (block == nullptr)
                continue;
            const KeptCurve_e kind = keptCurveKind(*gauge, *block);
            std::string* told = kind == KeptCurve_e::kNoPoints ? &m_pointlessCurves
                : kind == KeptCurve_e::kOther                  ? &m_deviceCurves
                : kind == KeptCurve_e::kUnread                 ? &m_unreadCurves
                                                               : nullptr;
            if (told != nullptr)
                *told += keptCurveLine(*this, *gauge);
        }
    if (!m_unshown.empty())
        setSynchronised(false);
    m_imageLoaded = true;
    return 0;
}

std::string ZAVDocumentControls::readText()
{
    if (!m_imageLoaded)
        return {};
    std::string text;
    for (const std::string& part : { unshownValuesText(), deviceCurvesText(), gaugeFilesLeftOutText() })
        if (!part.empty())
            text += (text.empty() ? "" : "\n\n") + part;
    return text;
}

std::string ZAVDocumentControls::unshownValuesText() const
{
    if (m_unshown.empty())
        return {};
    // A box lists a few; the page shows every one.
    constexpr std::size_t kListed = 8;
    std::string text = "The engine monitor holds values that the page cannot show as it holds them. The page shows "
                       "its own in their place, which a send writes, and the configuration is not synchronized with "
                       "the device until then:";
    for (std::size_t i = 0; i < m_unshown.size() && i < kListed; ++i) {
        const Unshown_s& value = m_unshown[i];
        text += "\n" + value.control + ": the device holds " + value.held + "; the page shows "
            + (value.shown.empty() ? std::string("none") : "'" + shownValue(value.shown) + "'");
    }
    if (m_unshown.size() > kListed)
        text += "\n" + CommonLib::andMoreLine(m_unshown.size() - kListed);
    return text;
}

void ZAVDocumentControls::showImageSent()
{
    m_unshown.clear();
    m_deviceCurves.clear();
    m_unreadCurves.clear();
    m_pointlessCurves.clear();
    std::vector<std::uint8_t> sent;
    databaseImage().appendBytes(sent);
    if (!sent.empty())
        getBuilder().loadFromBytes(sent);
}
