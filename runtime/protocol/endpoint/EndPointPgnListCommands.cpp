/*
 * Forwards the operations on PGN enable settings, both for a single PGN and for whole lists.
 * Request values travel as constructor arguments through runCommand, which builds the command,
 * runs it and returns its code. Nothing is kept between calls.
 */
#include "runtime/protocol/commands/PgnListCommands.h"
#include "runtime/protocol/endpoint/EndPointCommandRun.h"

namespace QCCompLib {

int EndPoint::getRxPGNEnable(std::uint32_t pgn, RxPgnEnableResult* result)
{
    return runCommand<GetRxPGNEnable>(result, pgn);
}

int EndPoint::getTxPGNEnable(std::uint32_t pgn, TxPgnEnableResult* result)
{
    return runCommand<GetTxPGNEnable>(result, pgn);
}

int EndPoint::setTxPGNEnable(std::uint32_t pgn, std::uint8_t enable, std::uint32_t txRate, TxPgnEnableResult* result)
{
    return runCommand<SetTxPGNEnable>(result, pgn, enable, txRate);
}

int EndPoint::getRxPGNEnableList(RxPgnListResult* result)
{
    return runCommand<GetRxPGNEnableList>(result);
}

int EndPoint::getTxPGNEnableList(TxPgnListResult* result)
{
    return runCommand<GetTxPGNEnableList>(result);
}

int EndPoint::clearPGNEnableList(int listId, PgnListIdResult* result)
{
    // The list id is cut to one byte without a check: 257 would address list 1, and -1 would
    // become 255.
    return runCommand<ClearPGNEnableList>(result, static_cast<std::uint8_t>(listId));
}

int EndPoint::activatePGNEnableLists(BemResult* result)
{
    return runCommand<ActivatePGNEnableLists>(result);
}

int EndPoint::defaultPGNEnableList(int listId, PgnListIdResult* result)
{
    // Narrowed in the same way as for clearing.
    return runCommand<DefaultPGNEnableList>(result, static_cast<std::uint8_t>(listId));
}

int EndPoint::getParamsPGNEnableLists(PgnListParamsResult* result)
{
    return runCommand<GetParamsPGNEnableLists>(result);
}

} // namespace QCCompLib
