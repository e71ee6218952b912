#pragma once

namespace Shell {

// Command ids of the ribbon's elements; the application commands of the Menu controller use
// kFirstAppMenuCommand to kLastAppMenuCommand.
enum RibbonCommand_e {
    CMD_CLOSE_DOCUMENT = 57602,
    CMD_WINDOWS = 131,
    CMD_EXIT = 57665,
    CMD_ABOUT = 57664,
    CMD_SHOW_CAN_DEVICES = 291,
    CMD_SHOW_IP_DEVICES = 292,
    CMD_SHOW_PROPERTIES = 293,
    CMD_SHOW_OUTPUT = 294,
    CMD_SHOW_CAN_DATA = 295,
    CMD_SHOW_IP_DATA = 296,
    CMD_SHOW_DETAILS = 297,
    CMD_STATUS_BAR = 59393,
    CMD_RESET_VIEWS = 339,
    CMD_REFRESH = 344,
    CMD_COM_PORT = 315,
    CMD_BAUD_RATE = 319,
    CMD_ADAPTER = 390,
    CMD_STATUS = 359,
    CMD_MODE = 444,
    CMD_ENABLE_LOGGING = 327,
    CMD_LOGGING_LOCATION = 329,
    CMD_GAUGE_MANAGER = 417,
    CMD_USER_MANUAL = 373,
    CMD_NETWORKS = 400,
    CMD_ADD_NETWORK = 401,
};

constexpr int kFirstAppMenuCommand = 10000;
constexpr int kLastAppMenuCommand = 11000;
// The Downgrade Firmware command, whose button drops down the selected device's earlier versions.
constexpr int kDowngradeCommand = 10006;

// Pictures of the ribbon's image strips that show a state.
constexpr int kImageSwitchOn = 17;
constexpr int kImageSwitchOff = 18;
constexpr int kImageLampLight = 22;
constexpr int kImageLampDark = 23;

} // namespace Shell
