#pragma once
#include <string>
#include <vector>

namespace StandardsLib {

class UiClientBase;

// A list of user-interface clients, not owned: the configuration documents read a builder's
// list to show its controls.
class UiClients {
public:
    // Appends a client unless it is null or already listed.
    void add(UiClientBase* client);
    void clear() { clients_.clear(); }
    std::size_t size() const { return clients_.size(); }
    UiClientBase* at(std::size_t i) const { return clients_[i]; }

private:
    std::vector<UiClientBase*> clients_;
};

// A value that the user interface reflects: its text, its status and the clients that observe
// it. Observers and reflectors are told on the calling thread.
class UiClientBase {
public:
    UiClientBase() = default;
    UiClientBase(const UiClientBase&) = delete;
    UiClientBase& operator=(const UiClientBase&) = delete;
    virtual ~UiClientBase() = default;

    // The value's display text.
    virtual std::string text() const { return valueText_; }
    // Called when the user changed the value, and on every observed client's change.
    virtual void changed() { }
    virtual int getStatus() const { return status_; }
    // Shows a new text.
    virtual void setText(const std::string& text, bool notify) { setValueText(text, notify); }
    virtual int selectedValue() const { return 0; }
    virtual void selectByValue(int, bool) { }

    // Replaces the value text and, with notify, tells the observers.
    void setValueText(const std::string& text, bool notify);
    // Registers another client as observer of this one, once; its position in the list.
    std::size_t addObserver(UiClientBase* observer);
    void setStatus(int status);
    int previousStatus() const { return previousStatus_; }
    // Asks the attached displays to refresh; nothing is attached outside a window.
    void notifyReflectors() { }

protected:
    void notifyObservers();

private:
    std::string valueText_;
    int status_ = 0;
    int previousStatus_ = 0;
    std::vector<UiClientBase*> observers_;
};

// The base of every database element that the user interface shows: a client with child
// clients of its own.
class UiClientConcreteBase : public UiClientBase {
public:
    UiClients& uiClients() { return children_; }
    const UiClients& uiClients() const { return children_; }

private:
    UiClients children_;
};

} // namespace StandardsLib
