/*
 * Lays out the channel rows of the configuration page and requests their data through the
 * UIManager's routes. drawControls walks the groups in the order given, moving y down for each one
 * and x along its controls; it notes where each column label stood and hands these positions to
 * drawColumnHeaders when a block's last group is done. Blocks are recognised by group name alone,
 * so the groups must come in block order. requestData first takes the step the document's origin
 * calls for, then asks for all data under the document's title.
 */
#include "app/shell/views/ZAVDeviceView.h"

#include "app/config/documents/DocumentControls.h"
#include "app/gui/jsoncontrols/QuorStaticMFC.h"
#include "app/gui/jsoncontrols/TextMeasure.h"
#include "app/shell/app/UIManager.h"
#include "app/shell/views/CQuorvelinToolkitView.h"

#include <boost/property_tree/ptree.hpp>

#include <algorithm>

namespace {

const std::vector<std::string> kGaugeHeaders { "Instance", "Parameter", "Reference", "Gauge", "Current Feed" };
const std::vector<std::string> kAlarmHeaders { "Instance", "Parameter", "Trigger", "Level (Volts)" };
const std::vector<std::string> kTachometerHeaders { "Instance", "Parameter", "Ratio (PPR)" };

constexpr int kRowStep = 28;
constexpr int kHeaderStep = 24;
constexpr int kNameWidth = 25;
// The least room between a column's header and the next one's.
constexpr int kHeaderGap = 8;

bool endsBlock(const std::string& group)
{
    // The last group of each block; a block's headers are drawn only when this group has been laid
    // out.
    return group == "G6" || group == "A4" || group == "T2";
}

} // namespace

ZAVDeviceView::ZAVDeviceView(CQuorvelinToolkitView& view)
    : QuorDeviceView(view)
{
}

void ZAVDeviceView::drawControls(const boost::property_tree::ptree& description)
{
    std::vector<std::string> headers = kGaugeHeaders;
    // Sized for the gauge table, the longest with five columns, so the four alarm and three
    // tachometer columns fit as well.
    std::vector<ColumnPosition> positions(kGaugeHeaders.size());
    int y = 0;
    int headerY = 0;
    for (const auto& [unused, group] : description.get_child("groups")) {
        const std::string groupName = group.get<std::string>("name");
        int x = 0;
        if (groupName == "BAT") {
            headerY = y;
            y += kRowStep;
        } else if (groupName == "A1" || groupName == "T1") {
            // A new block leaves room for its header row: with y at 196, the headers go to 224 and
            // the first row to 248.
            headers = groupName == "A1" ? kAlarmHeaders : kTachometerHeaders;
            y += kRowStep;
            headerY = y;
            y += kHeaderStep;
        } else {
            y += kRowStep;
        }

        // Every row has its channel's name in front, also an empty one.
        const wxRect box = view().groupRect();
        auto* label = new QuorStaticMFC();
        // Has to come before create, which takes the label's id from lastControlId().
        view().controls().addControl(label);
        label->create(wxString::FromUTF8(groupName), &view(), view().controls().lastControlId(),
            wxPoint(box.x + x, box.y + y + 3), wxSize(kNameWidth, 15));
        label->SetFont(view().GetFont());
        x += kNameWidth;

        // Where the column of the header just passed ends at the least: a column narrower than its
        // header would run the header into the next one's.
        int headerEnd = 0;
        for (const auto& [unusedControl, control] : group.get_child("controls")) {
            if (control.get<std::string>("control_type") != "labe") {
                view().addControl(control, x, y, true);
                // If x stands at 70 after the control and headerEnd is 93, the next column starts
                // at 93. The limit is then cleared, as it holds for one control only.
                x = std::max(x, headerEnd);
                headerEnd = 0;
                continue;
            }
            std::string text = control.get<std::string>("name");
            const bool visible = control.get<bool>("visible");
            // A column's label stands once above the column, not in every row.
            for (std::size_t k = 0; k < headers.size(); ++k)
                if (text == headers[k] && k < positions.size()) {
                    // Each row overwrites the position, so the header ends up at the x of the last
                    // row in the block that has this label.
                    positions[k] = { x, visible };
                    if (visible)
                        headerEnd = x + textWidth(&view(), headers[k]) + kHeaderGap;
                    text.clear();
                }
            view().addLabel(x, y, text, visible);
        }
        if (endsBlock(groupName))
            drawColumnHeaders(headerY, headers, positions);
    }
}

void ZAVDeviceView::drawColumnHeaders(
    int headerY, const std::vector<std::string>& headers, std::vector<ColumnPosition>& positions)
{
    for (std::size_t k = 0; k < headers.size() && k < positions.size(); ++k) {
        if (positions[k].x == -1)
            continue;
        int x = positions[k].x;
        view().addLabel(x, headerY, headers[k], positions[k].visible);
        // Cleared so that the next block cannot draw a header at a position left over from this
        // one.
        positions[k].x = -1;
    }
}

void ZAVDeviceView::requestData()
{
    IConfigViewDocument& document = view().document();
    UIManager& ui = view().ui();
    const std::string title = document.getTitle();
    switch (document.getOrigin()) {
    case DocumentOrigin_e::FromFile:
        if (!ui.callRoute("api/Config/SetConfigData", "put", document.getSelectedDataText(), { title }))
            return;
        break;
    case DocumentOrigin_e::FromDevice: {
        const std::shared_ptr<DocumentControls> controls = document.getControls();
        const std::uint64_t device = controls ? controls->getAttachedDevice() : 0;
        // Missing controls and a missing device both give 0, and then nothing is requested, not
        // even the data below.
        if (device == 0)
            return;
        if (!ui.callRoute("api/Config/AttachConfigToDevice", "put", std::string(),
                { std::to_string(device), ui.isUnlockAdvanced() ? "1" : "0", title }))
            return;
        break;
    }
    case DocumentOrigin_e::NewConfig:
        break;
    }
    ui.callRoute("api/Config/all_data", "get", std::string(), { title });
}
