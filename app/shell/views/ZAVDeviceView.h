#pragma once
#include "app/shell/views/QuorDeviceView.h"

#include <string>
#include <vector>

// The engine monitor's part of a configuration view: one row of controls per input channel, in
// three tables (battery and gauge inputs, alarm inputs, tachometer inputs), each under a row of
// column headers that stand above the controls they name.
class ZAVDeviceView : public QuorDeviceView {
public:
    // Where a column's header goes; x -1: no row of the block has placed it.
    struct ColumnPosition {
        int x = -1;
        bool visible = false;
    };

    explicit ZAVDeviceView(CQuorvelinToolkitView& view);

    // Reads "groups", each with "name" and "controls".
    void drawControls(const boost::property_tree::ptree& description) override;
    // Stops at the first request that fails (its error has been shown).
    void requestData() override;
    // The headers of the block that has just ended; each drawn header is marked not placed.
    virtual void drawColumnHeaders(
        int headerY, const std::vector<std::string>& headers, std::vector<ColumnPosition>& positions);
};
