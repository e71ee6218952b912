#pragma once
#include <cstdint>
#include <memory>

#include "model/translation/IMessageObserver.h"
#include "standards/translation/access/IDBAccess.h"

struct TranslationEngine;
struct N183Controller;
struct N2KController;
struct N183SentenceRecord;
class N2KMsg;
class N183Msg;

namespace QuorKitLib {

// Runs a gateway's translation on the PC: owns one engine over a database's sections and
// hands each sentence and PGN it produces to the registered observers, in registration order.
class TranslateN183N2K_Using_KTR_c {
public:
    static constexpr int kMaxObservers = 10;

    explicit TranslateN183N2K_Using_KTR_c(const StandardsLib::IDBAccess& access);
    virtual ~TranslateN183N2K_Using_KTR_c();
    TranslateN183N2K_Using_KTR_c(const TranslateN183N2K_Using_KTR_c&) = delete;
    TranslateN183N2K_Using_KTR_c& operator=(const TranslateN183N2K_Using_KTR_c&) = delete;

    // Decodes the message into the "n2k" repository (and the streams it carries).
    virtual void inputN2K(const N2KMsg& message);
    // Stamps a copy of the sentence with the current tick and parses it into "n183".
    virtual void inputN183(const N183Msg& message);
    // The same for a plain sentence record (at most 399 characters).
    virtual void inputSentence(const N183SentenceRecord& record);

    // The observer's position; a pointer already registered keeps its position; -1 when
    // the table is full.
    int addObserver(StandardsLib::IMessageObserver* observer);
    int observerCount() const { return m_observerCount; }
    // NMEA 0183 characters produced, checksum and line end included.
    std::uint32_t characterCount() const { return m_characters; }
    TranslationEngine& engine() { return *m_engine; }
    // 0, or the failure of the engine's set-up.
    int initResult() const { return m_initResult; }

private:
    static void onSentence(void* user, ::N183Controller* controller);
    static void onPgn(void* user, ::N2KController* controller);

    std::unique_ptr<TranslationEngine> m_engine;
    StandardsLib::IMessageObserver* m_observers[kMaxObservers] {};
    int m_observerCount = 0;
    int m_observerLimit = kMaxObservers;
    std::uint32_t m_characters = 0;
    int m_initResult = 0;
};

} // namespace QuorKitLib
