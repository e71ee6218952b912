/*
 * Declares two observers of a programming run that share the IProgramObs interface but not a
 * common logging base, so a change to one does not reach the other. Whoever runs the programming
 * calls the handlers, and each object passes the event to the logger it was built with.
 */
#pragma once
#include "app/firmware/programming/protocol/IProgramObs.h"

#include <memory>

namespace CommonLib {
class ILogger;
}

namespace QuorKitLib {

// The engineer's programming log: one "PLR::" line per programming event.
class ProgramLogboxReporter : public IProgramObs {
public:
    // Shares ownership of the logger, which must not be null because the handlers use it
    // unchecked.
    explicit ProgramLogboxReporter(std::shared_ptr<CommonLib::ILogger> logger)
        : m_logger(std::move(logger))
    {
    }

    void onConnecting() override;
    void onConnected(IBootInfo* bootInfo) override;
    void onEraseStart() override;
    void onEraseComplete() override;
    void onReadStart() override;
    void onReadComplete(MemBlocks* image) override;
    // Overridden only in this class; for the customer's log, IProgramObs decides what happens on
    // this event.
    void onReadEepromComplete(MemBlocks* image) override;
    void onCrcStart() override;
    void onCrcComplete(bool allMatched) override;
    void onWriteStart() override;
    void onWriteComplete() override;
    void onComplete() override;
    void onFinalised() override;
    void onTerminate(std::int32_t code) override;
    void onCommandError(std::int32_t code) override;
    void onOperationalError(std::int32_t code, std::string text) override;

private:
    std::shared_ptr<CommonLib::ILogger> m_logger;
};

// The customer's programming log, in plain words.
class ProgramLogboxReporterCustomer : public IProgramObs {
public:
    explicit ProgramLogboxReporterCustomer(std::shared_ptr<CommonLib::ILogger> logger)
        : m_logger(std::move(logger))
    {
    }

    void onConnecting() override;
    void onConnected(IBootInfo* bootInfo) override;
    void onEraseStart() override;
    void onEraseComplete() override;
    void onReadStart() override;
    void onReadComplete(MemBlocks* image) override;
    // There is no onCrcStart override in this class, so the result is the only CRC event it words
    // itself.
    void onCrcComplete(bool allMatched) override;
    void onWriteStart() override;
    void onWriteComplete() override;
    void onComplete() override;
    void onFinalised() override;
    void onTerminate(std::int32_t code) override;
    void onCommandError(std::int32_t code) override;
    void onOperationalError(std::int32_t code, std::string text) override;

private:
    // Set once at construction; the shared ownership keeps the logger alive as long as the
    // reporter.
    std::shared_ptr<CommonLib::ILogger> m_logger;
};

} // namespace QuorKitLib
