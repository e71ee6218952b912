/*
 * Turns the events of a programming run into log entries in two wordings: one for engineers, with
 * the handler's name in front, and one for customers. The handlers do not call one another and
 * keep no state between events, so entries are logged in the order in which the events arrive.
 * Command and operational errors pass their code to the logger beside the text, except that a
 * timeout goes out under kRetryCode. The logger is used without a check, so it must not be null.
 */
#include "app/firmware/programming/reporters/ProgramLogboxReporter.h"

#include "app/firmware/images/MemBlocks.h"
#include "common/errors/QVNErrorCode.h"
#include "common/errors/QuorErr.h"
#include "common/logging/ILogger.h"
#include "model/devices/BootInfo.h"

namespace QuorKitLib {

namespace {
// A command that timed out is retried: both logs say so with this positive code.
constexpr int kRetryCode = 2900;
}

void ProgramLogboxReporter::onConnecting() { m_logger->logText("PLR::onConnecting > Connecting..."); }

void ProgramLogboxReporter::onConnected(IBootInfo* bootInfo)
{
    // A null bootInfo is accepted and shows as serial 0, so a 0 in the log can also mean that no
    // boot information was passed.
    m_logger->logf(0, "PLR::onConnected > Connected to Bootloader: Serial %u", bootInfo ? bootInfo->serialId() : 0u);
}

void ProgramLogboxReporter::onEraseStart() { m_logger->logf(0, "PLR::onEraseStart > Flash Erase has started..."); }

void ProgramLogboxReporter::onEraseComplete() { m_logger->logf(0, "PLR::onEraseComplete > Flash Erase complete"); }

void ProgramLogboxReporter::onReadStart() { m_logger->logf(0, "PLR::onReadStart > Flash Read has started..."); }

void ProgramLogboxReporter::onReadComplete(MemBlocks* image)
{
    // The image must not be null, because its address range is read here. Addresses are padded to
    // eight hex digits: 0x1FF00 shows as 0x0001FF00.
    m_logger->logf(0, "PLR::onReadComplete > Flash Read complete (0x%08X to 0x%08X)", image->lowestAddress(),
        image->highestAddress());
}

void ProgramLogboxReporter::onReadEepromComplete(MemBlocks* image)
{
    // As in onReadComplete, the image must not be null.
    m_logger->logf(0, "PLR::onReadEepromComplete > EEPROM Read complete (0x%08X to 0x%08X)", image->lowestAddress(),
        image->highestAddress());
}

void ProgramLogboxReporter::onCrcStart() { m_logger->logf(0, "PLR::onCrcStart > Flash CRC has started..."); }

void ProgramLogboxReporter::onCrcComplete(bool allMatched)
{
    // No code is passed, so a mismatch shows only in the wording; the customer's entry adds
    // QVN_ERR_PRG_CRC_FAILED.
    m_logger->logText(allMatched ? "PLR::onCrcComplete > Flash CRC completed successfully"
                                 : "PLR::onCrcComplete > Flash CRC completed BUT failed");
}

void ProgramLogboxReporter::onWriteStart() { m_logger->logText("PLR::onWriteStart > Flash Write has started..."); }

void ProgramLogboxReporter::onWriteComplete() { m_logger->logText("PLR::onWriteComplete > Flash Write complete"); }

void ProgramLogboxReporter::onComplete()
{
    m_logger->logText("PLR::onComplete > Programming has completed successfully");
}

void ProgramLogboxReporter::onFinalised()
{
    m_logger->logText("PLR::onFinalised > Programming has finalised successfully");
}

void ProgramLogboxReporter::onTerminate(std::int32_t)
{
    // The code passed in is ignored: the entry carries QVN_ERR_PRG_CANNOT_CONNECT whatever the
    // caller gave.
    m_logger->logf(QVN_ERR_PRG_CANNOT_CONNECT, "PLR::onTerminate > Cannot connect: aborting");
}

void ProgramLogboxReporter::onCommandError(std::int32_t code)
{
    // This only logs; the retry is not started here. Any code other than the timeout appears
    // twice, as the entry's code and inside the text.
    if (code == QVN_ERR_CMD_TIMEOUT)
        m_logger->logf(kRetryCode, "PLR::onCommandError > Runtime Timeout: will retry command");
    else
        m_logger->logf(code, "PLR::onCommandError %d (%s)", code, CommonLib::errorCodeText(code));
}

void ProgramLogboxReporter::onOperationalError(std::int32_t code, std::string text)
{
    m_logger->logf(code, "PLR::onOperationalError %d (%s)", code, text.c_str());
}

void ProgramLogboxReporterCustomer::onConnecting() { m_logger->logRow(0, "Connecting...", ""); }

// The boot information is not used, so null makes no difference and the serial number stays out of
// the customer's log.
void ProgramLogboxReporterCustomer::onConnected(IBootInfo*) { m_logger->logRow(0, "Connected to Bootloader", ""); }

void ProgramLogboxReporterCustomer::onEraseStart() { m_logger->logf(0, "Flash Erase has started..."); }

void ProgramLogboxReporterCustomer::onEraseComplete() { m_logger->logf(0, "Flash Erase complete"); }

void ProgramLogboxReporterCustomer::onReadStart() { m_logger->logf(0, "Flash/EEPROM Read has started..."); }

// The image is ignored, so null is accepted here, unlike in the engineer's handler.
void ProgramLogboxReporterCustomer::onReadComplete(MemBlocks*) { m_logger->logf(0, "Flash/EEPROM Read complete"); }

void ProgramLogboxReporterCustomer::onCrcComplete(bool allMatched)
{
    // Both outcomes are rows, but only a mismatch has a nonzero code, so the two can be told apart
    // without reading the text.
    if (allMatched)
        m_logger->logRow(0, "CRC passed", "");
    else
        m_logger->logRow(QVN_ERR_PRG_CRC_FAILED, "CRC failed", "");
}

void ProgramLogboxReporterCustomer::onWriteStart() { m_logger->logRow(0, "Flash/EEPROM Write has started...", ""); }

void ProgramLogboxReporterCustomer::onWriteComplete() { m_logger->logRow(0, "Flash/EEPROM Write complete", ""); }

void ProgramLogboxReporterCustomer::onComplete() { m_logger->logRow(0, "Programming has completed successfully", ""); }

void ProgramLogboxReporterCustomer::onFinalised() { m_logger->logRow(0, "Programming has finalised successfully", ""); }

void ProgramLogboxReporterCustomer::onTerminate(std::int32_t)
{
    m_logger->logf(QVN_ERR_PRG_CANNOT_CONNECT, "Cannot connect - aborting");
}

void ProgramLogboxReporterCustomer::onCommandError(std::int32_t code)
{
    // The test matches the engineer's handler, so one timeout gives the same code in both logs;
    // change the two together.
    if (code == QVN_ERR_CMD_TIMEOUT)
        m_logger->logf(kRetryCode, "Retrying command (after timeout)");
    else
        m_logger->logf(code, "Command Error %d (%s)", code, CommonLib::errorCodeText(code));
}

void ProgramLogboxReporterCustomer::onOperationalError(std::int32_t code, std::string text)
{
    m_logger->logf(code, "Operational Error %d (%s)", code, text.c_str());
}

} // namespace QuorKitLib
