#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/translation/N2KMsgContainer.h"
#include "model/translation/TranslateN183N2K_Using_KTR_c.h"
#include "standards/translation/decoder/RepositoryObject.h"

namespace QuorKitLib {

// Feeding a translation and reading what it makes, without a device.
class ITranslateN183N2KTest {
public:
    virtual ~ITranslateN183N2KTest() = default;
    virtual void inputN2KMessage(const N2KMsg& message) = 0;
    // A sentence as text, "$" or "!" first, checksum optional.
    virtual void inputSentenceText(const std::string& text) = 0;
    virtual void inputN183Message(const N183Msg& message) = 0;
    virtual void inputSentenceRecord(const N183SentenceRecord& record) = 0;
    // The translation's repositories: values parsed from sentences, and from PGNs.
    virtual Repository& n183Repository() = 0;
    virtual Repository& n2kRepository() = 0;
};

// A translation that observes itself: every sentence and PGN it produces is kept, and its two
// schedulers are run pass by pass under a watchdog.
class TranslateN183N2KTest : public TranslateN183N2K_Using_KTR_c,
                             public ITranslateN183N2KTest,
                             public StandardsLib::IMessageObserver {
public:
    // Buffers whose first byte marks an NMEA 0183 sentence (the text follows from byte 2).
    static constexpr std::uint8_t kSentenceBufferMark = 157;

    explicit TranslateN183N2KTest(const StandardsLib::IDBAccess& access);
    ~TranslateN183N2KTest() override;

    void inputN2KMessage(const N2KMsg& message) override { inputN2K(message); }
    void inputSentenceText(const std::string& text) override;
    void inputN183Message(const N183Msg& message) override { inputN183(message); }
    void inputSentenceRecord(const N183SentenceRecord& record) override { inputSentence(record); }
    Repository& n183Repository() override { return m_n183; }
    Repository& n2kRepository() override { return m_n2k; }
    // A byte message: a sentence when its first byte is the sentence mark, else ignored.
    void inputBytes(const std::uint8_t* bytes, std::size_t length);

    // One pass of the sentence scheduler, every transmit-enabled sentence due when forced.
    // Throws QuorErr (QVN_ERR_TR_NOT_ENABLED, "N183Controller frozen") when a pass does not end
    // within the watchdog's steps; the force flag then stays as it was set.
    void runN183Test(bool force);
    // The same for the PGN scheduler; throws std::runtime_error("N2KController frozen").
    void runN2KTest(bool force);

    void onN183Message(const std::shared_ptr<N183Msg>& message) override { m_sentences.push_back(message); }
    void onN2KMessage(const std::shared_ptr<N2KMsg>& message) override;

    const std::vector<std::shared_ptr<N183Msg>>& sentences() const { return m_sentences; }
    const std::vector<std::shared_ptr<N2KMsg>>& pgns() const { return m_pgns; }
    // Copies of the PGNs produced, to count, send on or decode again.
    N2KMsgContainer& container() { return m_container; }
    void clearProduced();

private:
    // Named views of the engine's two repositories; the engine keeps owning them.
    Repository m_n183;
    Repository m_n2k;
    std::vector<std::shared_ptr<N183Msg>> m_sentences;
    std::vector<std::shared_ptr<N2KMsg>> m_pgns;
    N2KMsgContainer m_container;
};

} // namespace QuorKitLib
