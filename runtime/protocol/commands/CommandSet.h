#pragma once
// Every device command class, for the end point that offers one operation per class.
#include "runtime/protocol/commands/BootloaderCommands.h"
#include "runtime/protocol/commands/IdentityCommands.h"
#include "runtime/protocol/commands/MDTRequestTransfer.h"
#include "runtime/protocol/commands/MaintenanceCommands.h"
#include "runtime/protocol/commands/PgnListCommands.h"
#include "runtime/protocol/commands/ProgramDatabaseCommands.h"
#include "runtime/protocol/commands/TestJigCommands.h"
#include "runtime/protocol/commands/TunnelCommands.h"
