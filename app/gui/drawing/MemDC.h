#pragma once
#include <wx/bitmap.h>
#include <wx/dcmemory.h>

#include <optional>

// Off-screen painting for the line plot: the painter draws on dc() in the target's coordinates;
// the destructor copies the area (the given rectangle, or the target's clip box) to the target.
// A printer target is drawn on directly, and left as it was found.
class MemDC {
public:
    MemDC(wxDC& target, const wxRect* area = nullptr);
    ~MemDC();

    MemDC(const MemDC&) = delete;
    MemDC& operator=(const MemDC&) = delete;

    wxDC& dc() { return m_offScreen ? static_cast<wxDC&>(*m_memory) : m_target; }
    const wxRect& area() const { return m_area; }
    bool offScreen() const { return m_offScreen; }

private:
    wxDC& m_target;
    wxRect m_area;
    bool m_offScreen;
    wxBitmap m_bitmap;
    std::optional<wxMemoryDC> m_memory;
};
