#pragma once
#include <boost/property_tree/ptree_fwd.hpp>

#include <wx/gdicmn.h>

class CQuorvelinToolkitView;

// The family part of a configuration view: lays out the family's control description and makes
// its first data requests. Owned by the view it points back to.
class QuorDeviceView {
public:
    explicit QuorDeviceView(CQuorvelinToolkitView& view)
        : m_view(view)
    {
    }
    virtual ~QuorDeviceView() = default;
    QuorDeviceView(const QuorDeviceView&) = delete;
    QuorDeviceView& operator=(const QuorDeviceView&) = delete;

    // Throws the property-tree error of a key the layout misses; what was placed stays.
    virtual void drawControls(const boost::property_tree::ptree& description) = 0;
    virtual void requestData() = 0;
    // Off (false) and on again around a value change, for windows the family owns.
    virtual void setRedraw(bool) { }
    // The view's window rectangle in screen coordinates, after a resize.
    virtual void resize(const wxRect&) { }
    // Fresh control data after a change made outside a single control.
    virtual void refreshData() { }
    // The controls have just been given the document's data.
    virtual void dataApplied() { }

protected:
    CQuorvelinToolkitView& view() { return m_view; }

private:
    CQuorvelinToolkitView& m_view;
};
