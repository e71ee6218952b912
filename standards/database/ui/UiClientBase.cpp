/*
 * Holds a client's text and status and passes text changes on to its reflectors. addReflector
 * links both sides, and removal or destruction of the client unlinks them through detach. setText
 * stores the text first, then revalidates and refreshes, so everything called on the way already
 * reads the new text.
 */
#include "standards/database/ui/UiClientBase.h"

#include <algorithm>

namespace QuorKitLib {

UiClientBase::UiClientBase(IUiClient* parent)
    : parent_(parent)
{
}

UiClientBase::~UiClientBase()
{
    // A copy: a reflector may leave the list while it detaches.
    const std::vector<IUiReflect*> attached = reflectors_;
    // With the list already empty, a detach that calls removeReflector finds nothing to remove.
    reflectors_.clear();
    for (IUiReflect* reflector : attached)
        reflector->detach();
}

void UiClientBase::addReflector(IUiReflect* reflector)
{
    if (reflector == nullptr || std::find(reflectors_.begin(), reflectors_.end(), reflector) != reflectors_.end())
        return;
    reflectors_.push_back(reflector);
    reflector->attach(this);
}

// The request climbs to the topmost client; on the way no client changes its own status here.
void UiClientBase::revalidate()
{
    if (parent_ != nullptr) {
        parent_->revalidate();
        return;
    }
    setStatus(0);
}

void UiClientBase::setText(const std::string& text, bool revalidate)
{
    if (text.empty())
        return;
    const std::string previous = text_;
    text_ = text;
    if (revalidate)
        this->revalidate();
    refreshReflectors(previous, revalidate);
}

void UiClientBase::refreshReflectors(const std::string& previous, bool revalidate)
{
    // Counts the reflectors that finished. If the third one throws, this is 2, and only the first
    // two are refreshed again with the old text.
    std::size_t refreshed = 0;
    try {
        for (; refreshed < reflectors_.size(); ++refreshed)
            reflectors_[refreshed]->refresh(refreshed);
    } catch (...) {
        text_ = previous;
        if (revalidate)
            this->revalidate();
        // The second bound covers a list that became shorter during a refresh.
        for (std::size_t i = 0; i < refreshed && i < reflectors_.size(); ++i) {
            try {
                reflectors_[i]->refresh(i);
            } catch (...) {
                // It follows the restored text as far as it can; the first failure is the one
                // the caller hears of.
            }
        }
        throw;
    }
}

void UiClientBase::notifyReflectors()
{
    for (std::size_t i = 0; i < reflectors_.size(); ++i)
        reflectors_[i]->refresh(i);
}

void UiClientBase::clearText()
{
    // Unlike setText, this restores nothing if a reflector throws.
    text_.clear();
    notifyReflectors();
}

void UiClientBase::setStatus(int status)
{
    previousStatus_ = status_;
    status_ = status;
}

void UiClientBase::removeReflector(IUiReflect* reflector)
{
    const auto end = std::remove(reflectors_.begin(), reflectors_.end(), reflector);
    // A reflector not listed here is not detached, since it may be attached to another client.
    if (end == reflectors_.end())
        return;
    reflectors_.erase(end, reflectors_.end());
    reflector->detach();
}

std::uint64_t UiClientConcreteBase::itemCount() const
{
    return childClients().size();
}

std::uint64_t UiClientConcreteBase::maxTextLength() const
{
    std::uint64_t longest = 1;
    const std::uint64_t count = itemCount();
    for (std::uint64_t i = 0; i < count; ++i)
        longest = std::max<std::uint64_t>(longest, itemText(i).size());
    return longest;
}

} // namespace QuorKitLib
