/*
 * Cuts single ribbon pictures out of two PNG strips held in memory. The first valid request
 * decodes both strips, whichever size it asks for, and later requests copy one square from the
 * kept images.
 */
#include "app/gui/ribbon/RibbonImages.h"

#include "app/gui/ribbon/RibbonImageData.h"

#include <wx/image.h>
#include <wx/mstream.h>

namespace GuiLib {

namespace {

wxImage decodeStrip(const unsigned char* data, std::size_t size)
{
    wxMemoryInputStream in(data, size);
    wxImage strip;
    strip.LoadFile(in, wxBITMAP_TYPE_PNG);
    return strip;
}

const wxImage& strip(bool large)
{
    // Decoded once, on the GUI thread that builds the ribbon.
    static const wxImage small = decodeStrip(smallRibbonStrip, smallRibbonStripSize);
    static const wxImage big = decodeStrip(largeRibbonStrip, largeRibbonStripSize);
    return large ? big : small;
}

} // namespace

wxBitmap ribbonImage(int index, bool large)
{
    if (index < 0 || index >= kRibbonImageCount)
        return wxBitmap();
    // Must come before strip(): its images are decoded only once, so a decode without the PNG
    // handler would leave them invalid for good.
    if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr)
        wxImage::AddHandler(new wxPNGHandler);
    const wxImage& pictures = strip(large);
    const int side = large ? 32 : 16;
    if (!pictures.IsOk() || pictures.GetWidth() < side * kRibbonImageCount)
        return wxBitmap();
    // Index 3 in the large strip is the square from x = 96 to 127.
    return wxBitmap(pictures.GetSubImage(wxRect(index * side, 0, side, side)));
}

} // namespace GuiLib
