#pragma once
#include <string>

namespace CommonLib {

// Something that happened to a state machine. Transitions are keyed by the event's name.
// Held by shared pointer.
class FSMEvent {
public:
    explicit FSMEvent(int code = 0)
        : m_code(code)
    {
    }
    virtual ~FSMEvent() = default;
    virtual std::string name() const = 0;
    virtual int progress() const { return 0; }
    virtual int progressMax() const { return 0; }
    virtual int code() const { return m_code; }

private:
    int m_code;
};

// An event named by its poster.
class OnFSMEvent : public FSMEvent {
public:
    OnFSMEvent(std::string name, int code)
        : FSMEvent(code)
        , m_name(std::move(name))
    {
    }
    std::string name() const override { return m_name; }

private:
    std::string m_name;
};

class OnProgressEvent : public FSMEvent {
public:
    OnProgressEvent(int progress, int progressMax)
        : m_progress(progress)
        , m_progressMax(progressMax)
    {
    }
    std::string name() const override { return "OnProgress"; }
    int progress() const override { return m_progress; }
    int progressMax() const override { return m_progressMax; }

private:
    int m_progress;
    int m_progressMax;
};

class OnRetryEvent : public FSMEvent {
public:
    std::string name() const override { return "OnRetry"; }
};

// The run is over; code is its result (0 success).
class OnCompleteEvent : public FSMEvent {
public:
    explicit OnCompleteEvent(int code)
        : FSMEvent(code)
    {
    }
    std::string name() const override { return "OnComplete"; }
};

class OnConnectEvent : public FSMEvent {
public:
    std::string name() const override { return "OnConnect"; }
};

} // namespace CommonLib
