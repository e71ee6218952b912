#pragma once
#include <cstdint>

namespace CommonLib {

// How one cell is aligned, edited and coloured. Callers make a fresh value and let the table
// fill in what it knows (IGridTable::cellTraits).
struct GridCellTraits {
    enum Alignment_e : int { AlignLeft = 0, AlignRight = 1, AlignCentre = 2 };
    enum Editor_e : int { EditorDropDown = 0, EditorNumeric = 1, EditorText = 2, EditorCheckBox = 3 };

    int alignment = AlignLeft; // list-view column format
    int editor = EditorText;
    std::uint32_t backColour = 0xFFFFFF; // 0x00BBGGRR
    bool backColourSet = false;
    std::uint32_t textColour = 0;
    bool textColourSet = false;

    // Colours are written to out only when they were set.
    virtual void getBackColour(std::uint32_t& out)
    {
        if (backColourSet)
            out = backColour;
    }
    virtual void setBackColour(std::uint32_t colour)
    {
        backColour = colour;
        backColourSet = true;
    }
    virtual void getTextColour(std::uint32_t& out)
    {
        if (textColourSet)
            out = textColour;
    }
    virtual void setTextColour(std::uint32_t colour)
    {
        textColour = colour;
        textColourSet = true;
    }
};

} // namespace CommonLib
