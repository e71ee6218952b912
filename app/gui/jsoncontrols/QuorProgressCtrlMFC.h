#pragma once
#include "app/gui/jsoncontrols/DynamicControlJSON.h"
#include "app/gui/progress/CTextProgressCtrl.h"

#include <cstdint>

// A text progress bar of a configuration page, read as a percentage (an estimated transmit
// load): green up to 95, yellow up to 110, red above, with the percentage written on it.
class QuorProgressCtrlMFC : public GUILib::CTextProgressCtrl, public GUILib::DynamicControlJSON {
public:
    // Colours as the bar takes them (0x00BBGGRR).
    static constexpr std::uint32_t kGreen = 0x00FF00;
    static constexpr std::uint32_t kYellow = 0x33FFFF;
    static constexpr std::uint32_t kRed = 0x0000FF;

    QuorProgressCtrlMFC() = default;
    bool create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size);

    // Counts the codes an edit box sends (a bar sends none of its own).
    bool onCommand(unsigned int controlId, unsigned int code) override;
    // Reads "min", "max", "value" (a decimal integer) and "visible". A value past "max", or a
    // negative one, shows "max".
    void applyJson(const boost::property_tree::ptree& entry) override;

    static std::uint32_t colourOf(int position);
};
