#pragma once
#include "standards/database/ui/UiClientBase.h"
#include "standards/database/ui/UiReflect.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QuorKitLib {

// What an engine-monitor channel measures: entries of a repository data type (code 0 "Channel
// Off") and, for the discrete-status types, one bit of it (255 for a whole value). The channel
// decides the list; the instance, reference and gauge selectors of the channel follow it.
class SelectParameter : public UiClientConcreteBase, public UiReflect {
public:
    struct Entry {
        std::int32_t code;
        std::uint8_t bit;
        std::string text;
    };

    // parent: the channel's analogue-input item, which validates the channels.
    SelectParameter(std::string label, unsigned channel, IUiClient* parent);

    std::uint64_t itemCount() const override { return entries_.size(); }
    std::string itemText(std::uint64_t index) const override;
    std::string label() const override { return label_; }
    std::string name() const override { return name_; }
    void refresh(std::size_t) override { notifyReflectors(); }
    // The parameter shown chosen again changes nothing: the channel's instance, reference and
    // gauge follow only a change of it, and keep what they hold beside its choices.
    void setText(const std::string& text, bool revalidate) override;

    // The code and bit of the first entry whose text is the current text; 0 and 0 when none is.
    int getSelectedCode() const;
    std::uint8_t getSelectedFlag() const;
    bool equals(const SelectParameter& other) const;
    // Shows the first entry of that code (without revalidating). A code the channel does not
    // offer empties the choice, so that no other parameter stands in for it.
    void selectCode(int code);
    // Shows the entry of that code and bit, revalidating; none matching changes nothing.
    void selectCodeAndFlag(int code, std::uint8_t bit);
    unsigned channel() const { return channel_; }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    const Entry* selectedEntry() const;

    std::string name_;
    std::string label_;
    unsigned channel_;
    std::vector<Entry> entries_;
};

} // namespace QuorKitLib
