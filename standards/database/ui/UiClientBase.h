#pragma once
#include "standards/database/ui/IUiClient.h"
#include "standards/database/ui/IUiReflect.h"
#include "standards/database/ui/UiClients.h"

#include <string>
#include <vector>

namespace QuorKitLib {

// The state every UI client keeps: parent (not owned), reflectors (not owned, in attachment
// order), visible and auxiliary flags, status with the status before the last change, children
// and the current text.
class UiClientBase : public IUiClient {
public:
    explicit UiClientBase(IUiClient* parent = nullptr);
    // Every attached reflector is told to detach, in list order.
    ~UiClientBase() override;
    UiClientBase(const UiClientBase&) = delete;
    UiClientBase& operator=(const UiClientBase&) = delete;

    void addReflector(IUiReflect* reflector) override;
    UiClients& children() override { return children_; }
    // The same list, under a name that classes with a second children() (the database tree's)
    // can reach without ambiguity.
    UiClients& childClients() { return children_; }
    const UiClients& childClients() const { return children_; }
    // Only a client with items can be seen.
    bool isVisible() const override { return itemCount() != 0 && visible_; }
    bool auxFlag() const override { return auxFlag_; }
    void setAuxFlag(bool flag) override { auxFlag_ = flag; }
    // With a parent the parent revalidates (a database item checks its whole collection);
    // without one the status becomes 0.
    void revalidate() override;
    int getStatus() const override { return status_; }
    bool statusChanged() const override { return status_ != previousStatus_; }
    // When a reflector throws, the text before the call is restored, the reflectors already
    // refreshed are refreshed again with it, and the exception passes on: no reflector is left
    // showing a text that did not stay.
    void setText(const std::string& text, bool revalidate) override;
    const std::string& getText() const override { return text_; }
    IUiClient* parent() const override { return parent_; }

    virtual void setVisible(bool visible) { visible_ = visible; }

    void notifyReflectors();
    // The status before becomes the previous status.
    void setStatus(int status);
    int previousStatus() const { return previousStatus_; }
    // Removes every occurrence of the reflector, then detaches it.
    void removeReflector(IUiReflect* reflector);
    const std::vector<IUiReflect*>& reflectors() const { return reflectors_; }

protected:
    // Empties the text (which setText never does) and refreshes the reflectors.
    void clearText();

private:
    void refreshReflectors(const std::string& previous, bool revalidate);

    IUiClient* parent_;
    std::vector<IUiReflect*> reflectors_;
    bool visible_ = true;
    bool auxFlag_ = false;
    int status_ = 0;
    int previousStatus_ = 0;
    UiClients children_;
    std::string text_;
};

// The defaults of a concrete client: a list (kind 0) of its children, no label, no name.
class UiClientConcreteBase : public UiClientBase {
public:
    using UiClientBase::UiClientBase;

    int kind() const override { return 0; }
    void update() override { }
    std::uint64_t itemCount() const override;
    std::string itemText(std::uint64_t) const override { return {}; }
    std::string label() const override { return {}; }
    bool hasLabel() const override { return true; }
    // The longest item text, at least 1.
    std::uint64_t maxTextLength() const override;
    int getValue() const override { return 0; }
    void setValue(int, bool) override { }
    void applyText() override { }
    std::string name() const override { return {}; }
};

} // namespace QuorKitLib
