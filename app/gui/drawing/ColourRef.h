#pragma once
#include <wx/colour.h>

#include <cstdint>

namespace GUILib {

// Colours of the tables and controls are 0x00BBGGRR values.
inline wxColour toWxColour(std::uint32_t colour)
{
    return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

inline std::uint32_t fromWxColour(const wxColour& colour)
{
    return static_cast<std::uint32_t>(colour.Red()) | (static_cast<std::uint32_t>(colour.Green()) << 8)
        | (static_cast<std::uint32_t>(colour.Blue()) << 16);
}

} // namespace GUILib
