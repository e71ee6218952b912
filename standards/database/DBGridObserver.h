#pragma once

namespace StandardsLib {

class DBBuilderTranslate;

// A table view of a gateway builder's entries, refreshed after a base-configuration change and
// after the change marks are cleared. It leaves the builder's list when it goes; a builder that
// goes first lets its observers go.
class DBGridObserver {
public:
    DBGridObserver() = default;
    DBGridObserver(const DBGridObserver&) = delete;
    DBGridObserver& operator=(const DBGridObserver&) = delete;
    virtual ~DBGridObserver();
    virtual void refresh() = 0;
    // The builder is going: whatever the view keeps of its database goes with it.
    virtual void builderGone() { }
    DBBuilderTranslate* builder() const { return builder_; }

private:
    friend class DBBuilderTranslate;
    DBBuilderTranslate* builder_ = nullptr;
};

} // namespace StandardsLib
