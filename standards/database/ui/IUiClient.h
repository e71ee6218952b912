#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace QuorKitLib {

class IUiReflect;
class UiClients;

// One editable value of a configuration as a view shows it: its kind of control, label, name,
// list entries, width hint, visibility, warning count and current text. The configuration
// documents describe clients as JSON controls and route the user's edits back to them by name.
//
// Kinds: 0 list (combobox), 1 number edit (editbox), 4 progress bar, 5 button; 2 and 3 are
// given to no client. Status: 0 no warning, a positive value the conflicts that the owner's
// validation counted.
class IUiClient {
public:
    virtual ~IUiClient() = default;
    // Appends a reflector once and attaches it to this client.
    virtual void addReflector(IUiReflect* reflector) = 0;
    virtual UiClients& children() = 0;
    virtual int kind() const = 0;
    virtual bool isVisible() const = 0;
    virtual bool auxFlag() const = 0;
    virtual void setAuxFlag(bool flag) = 0;
    virtual void update() = 0;
    virtual std::uint64_t itemCount() const = 0;
    virtual std::string itemText(std::uint64_t index) const = 0;
    virtual std::string label() const = 0;
    virtual bool hasLabel() const = 0;
    // A width hint in characters.
    virtual std::uint64_t maxTextLength() const = 0;
    virtual void revalidate() = 0;
    virtual int getStatus() const = 0;
    virtual bool statusChanged() const = 0;
    // An empty text changes nothing. Otherwise stores the text, revalidates when asked, then
    // refreshes every reflector in attachment order.
    virtual void setText(const std::string& text, bool revalidate) = 0;
    virtual const std::string& getText() const = 0;
    virtual int getValue() const = 0;
    virtual void setValue(int value, bool revalidate) = 0;
    virtual void applyText() = 0;
    // The control name: unique within one document.
    virtual std::string name() const = 0;
    virtual IUiClient* parent() const = 0;
    // A client whose children are shown together as one group.
    virtual bool isGroup() const { return false; }
    // A value that none of the items names but that the client may hold as it stands, as an
    // engine monitor or an earlier version of the program left it: the client takes it and
    // answers what it is beside the items, in words to follow the value ("above the 0 to 15 that
    // 'Fluid Level' offers"). Nothing for any other value, which changes nothing.
    virtual std::optional<std::string> keepUnlisted(const std::string&) { return std::nullopt; }
};

} // namespace QuorKitLib
