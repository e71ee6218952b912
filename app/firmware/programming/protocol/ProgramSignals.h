#pragma once
#include <cstdint>

namespace QuorKitLib {

// Signals of the bootloader protocol (ASIG_ENTRY and ASIG_EXIT belong to QuorSM).
enum ProgramSignal_e : std::int32_t {
    PRGSIG_MAINAPP_CONFIRM_RESET = 10,
    PRGSIG_COMMAND_RETRY = 11,
    PRGSIG_RETRIES_EXCEEDED = 12,
    PRGSIG_STATE_COMPLETE = 13,
    PRGSIG_BOOT_ACK_FULL = 14,
    PRGSIG_BOOT_ACK_BASIC = 15,
    PRGSIG_ERROR = 16,
    PRGSIG_CONNECT = 18,
    PRGSIG_CONNECTED_MAINTAIN = 19,
    PRGSIG_ERASE_BLOCK = 20,
    PRGSIG_ERASE_STATUS = 21,
    PRGSIG_WRITE_BLOCK = 22,
    PRGSIG_READ_BLOCK = 23,
    PRGSIG_CRC_BLOCK = 24,
    PRGSIG_FINALISE = 25,
    PRGSIG_READ_EE_BLOCK = 28,
    PRGSIG_WRITE_EE_BLOCK = 29,
    PRGSIG_REQ_ERASE = 30,
    PRGSIG_REQ_WRITE = 31,
    PRGSIG_REQ_READ = 32,
    PRGSIG_REQ_CRC = 33,
    PRGSIG_REQ_FINALISE = 34,
    PRGSIG_REQ_READ_EE = 35,
    PRGSIG_REQ_WRITE_EE = 36,
    // Posted by the runtime's worker so that the driving thread, not the worker, reports the
    // failure and counts the retry: the event's code is the failure, 0 counts a retry only.
    PRGSIG_REMOTE_FAILURE = 40,
};

// States of the V4 bootloader protocol.
enum ProgramState_e : std::int32_t {
    PRGSTATE_CONNECT = 3,
    PRGSTATE_CONNECTED = 4,
    PRGSTATE_ERASE = 5,
    PRGSTATE_ERASE_V2 = 6,
    PRGSTATE_WRITE = 7,
    PRGSTATE_READ = 8,
    PRGSTATE_CRC = 9,
    PRGSTATE_FINALISE = 10,
    PRGSTATE_READ_EE = 11,
    PRGSTATE_WRITE_EE = 12,
    PRGSTATE_COMPLETE = 13,
};

} // namespace QuorKitLib
