#pragma once
#include "app/gui/drawing/ColourRef.h"

#include <wx/gauge.h>
#include <wx/timer.h>
#include <wx/window.h>

#include <cstdint>

namespace GUILib {

// The range filled by getRange, as the standard progress bar gives it.
struct PBRange {
    int low = 0;
    int high = 0;
};

// A progress bar that paints itself through an off-screen image and writes a text over the bar
// (by default the percentage) that changes colour where the bar passes under it. Colours are
// 0x00BBGGRR values; kDefaultColour stands for the matching system colour. Every operation
// runs on the GUI thread. The operations answer the previous value, as the standard progress
// bar messages do, unless said otherwise.
class CTextProgressCtrl : public wxWindow {
public:
    static constexpr std::uint32_t kDefaultColour = 0xFF000000;
    enum TextAlignment_e : std::uint32_t { TextLeft = 0, TextCentre = 1, TextRight = 2 };
    static constexpr int kMarqueeTimerId = 1;

    // style: wxGA_HORIZONTAL or wxGA_VERTICAL.
    CTextProgressCtrl(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = wxGA_HORIZONTAL);
    // Two steps, for a holder that hands out the window id before the window exists.
    CTextProgressCtrl();
    bool create(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
        const wxSize& size = wxDefaultSize, long style = wxGA_HORIZONTAL);
    ~CTextProgressCtrl() override;

    // Minimum in the low 16 bits, maximum in the high 16 bits (both unsigned); no repaint.
    std::uint32_t setRange(std::uint32_t packedRange);
    std::uint32_t setRange32(int minimum, int maximum);
    // The minimum when wantMinimum, else the maximum; range, when given, receives both.
    int getRange(bool wantMinimum, PBRange* range = nullptr) const;
    int setPos(int position);
    int deltaPos(int delta);
    int setStep(int step);
    // Advances by the step, wrapping round past either end of the range.
    int stepIt();
    int getPos() const { return m_position; }

    std::uint32_t setBarColour(std::uint32_t colour);
    std::uint32_t setBarBackColour(std::uint32_t colour);
    std::uint32_t setTextColour(std::uint32_t colour);
    std::uint32_t setTextBackColour(std::uint32_t colour);
    // The colours in use: a default resolves to its system colour.
    std::uint32_t getBarColour() const;
    std::uint32_t getBarBackColour() const;
    std::uint32_t getTextColour() const;
    std::uint32_t getTextBackColour() const;

    int setShowPercentage(int show);
    std::uint32_t setTextAlignment(std::uint32_t alignment);
    // Answers the new value.
    int setMarqueeSize(int percent);
    // Marquee on moves a block to and fro every intervalMs; on or off turns the percentage
    // off. Answers on.
    bool setMarquee(bool on, int intervalMs);
    bool isMarquee() const { return m_marquee; }
    // The highest position of the marquee's leading edge.
    int marqueeBound() const;

    // Draws the whole control over client (its client rectangle) on dc.
    void render(wxDC& dc, const wxRect& client);
    // The text drawn over the bar: the window text and, when shown, the percentage.
    wxString barText() const;

    // One tick of the marquee (what the marquee timer does).
    void marqueeTick();

private:
    void setUp();
    void onPaint(wxPaintEvent& event);
    void onTimer(wxTimerEvent& event);
    void repaintNow();
    std::uint32_t replaceColour(std::uint32_t& field, std::uint32_t colour);
    double fraction() const;

    int m_showPercentage = 1;
    std::uint32_t m_barColour = kDefaultColour;
    std::uint32_t m_barBackColour = kDefaultColour;
    std::uint32_t m_textColour = kDefaultColour;
    std::uint32_t m_textBackColour = kDefaultColour;
    std::uint32_t m_textAlignment = TextCentre;
    int m_position = 0;
    int m_step = 10;
    int m_minimum = 0;
    int m_maximum = 100;
    int m_marqueeSize = 20;
    bool m_marquee = false;
    bool m_vertical = false;
    // Each bar runs its own marquee, so two bars never steer each other.
    int m_marqueeDirection = 1;
    wxTimer m_marqueeTimer;
};

} // namespace GUILib
