#pragma once
#include "runtime/protocol/streams/IStreamObserver_s.h"

namespace QCCompLib {

class Command;

// The response observer embedded in every command: what the message front end hands it goes
// to its command.
class MsgObserver : public StreamObserver {
public:
    explicit MsgObserver(Command* command)
        : m_command(command)
    {
    }
    void onN2kMessage(ByteZoz* message) override;
    void onBemResponse(ByteZoz* message) override;

private:
    Command* m_command;
};

} // namespace QCCompLib
