#pragma once
#include "app/gauges/support/GaugeFolder.h"
#include "app/gui/support/WxTestApp.h"
#include "app/shell/gauges/GaugeDialogSupport.h"
#include "app/shell/gauges/ModalScript.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>

#include <deque>
#include <string>
#include <vector>

// What the gauge dialogs of one test showed in their boxes, with the answers the user gives.
struct GaugeBoxes {
    struct Shown {
        std::string caption;
        std::string text;
        long style;
    };
    std::vector<Shown> shown;
    std::deque<int> answers; // for questions, in order; none left answers wxNO

    GaugeDialogs::GaugeBoxFn function()
    {
        return [this](const std::string& caption, const std::string& text, long style) {
            shown.push_back({ caption, text, style });
            if ((style & wxYES_NO) == 0)
                return static_cast<int>(wxOK);
            if (answers.empty())
                return static_cast<int>(wxNO);
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        };
    }
    std::vector<std::string> texts() const
    {
        std::vector<std::string> all;
        for (const Shown& box : shown)
            all.push_back(box.text);
        return all;
    }
};

// A private user with an empty custom gauge folder, and the boxes of the dialogs.
class GaugeDialogTest : public ::testing::Test {
protected:
    void TearDown() override { GuiTest::pumpFor(20); }

    GaugeFolder folder;
    GaugeBoxes boxes;
};
