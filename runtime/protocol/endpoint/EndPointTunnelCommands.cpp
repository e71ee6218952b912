/*
 * Forwards the tunnelled requests and the key and value store operations. The tunnels build their
 * commands directly, with only the time-out taken from the class through timeoutFor; the store
 * operations use runCommand.
 */
#include "runtime/protocol/commands/TunnelCommands.h"
#include "runtime/protocol/endpoint/EndPointCommandRun.h"

namespace QCCompLib {

// The tunnels take the caller's request bytes before the result record, so they are built here.
int EndPoint::echoCommand(const ByteZoz* request, ByteArrayResult* result)
{
    EchoCommand command(frontend(), request, result, cipher(), timeoutFor(EchoCommand::kDefaultTimeoutMs));
    return run(command);
}

int EndPoint::jsonRpcCommand(const ByteZoz* request, ByteArrayResult* result)
{
    JSONRpcCommand command(frontend(), request, result, cipher(), timeoutFor(JSONRpcCommand::kDefaultTimeoutMs));
    return run(command);
}

int EndPoint::getNonVolKeyValuePair(int type, const std::uint8_t* key, std::uint8_t keyLength, KeyValueResult* result)
{
    // The type is reinterpreted as unsigned, so -1 goes out as 4294967295.
    return runCommand<GetNonVolKeyValuePair>(result, static_cast<std::uint32_t>(type), key, std::size_t { keyLength });
}

int EndPoint::setNonVolKeyValuePair(int type, const std::uint8_t* key, std::uint8_t keyLength,
    const std::uint8_t* value, std::uint8_t valueLength, KeyValueResult* result)
{
    // Key and value each travel as pointer then length; either can be at most 255 bytes long.
    return runCommand<SetNonVolKeyValuePair>(
        result, static_cast<std::uint32_t>(type), key, std::size_t { keyLength }, value, std::size_t { valueLength });
}

} // namespace QCCompLib
