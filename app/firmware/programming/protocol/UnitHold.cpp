/*
 * Sorts each message heard into the chosen unit's or another's, and keeps a record of what both
 * acknowledged. The decision is made in heard, which learns the model and whether the application
 * names its serial number as messages arrive, so their order matters. One mutex guards this state:
 * heard holds it while calling refuse and taken, which must therefore not lock it again. Queries
 * lock it themselves and return copies.
 */
#include "app/firmware/programming/protocol/UnitHold.h"

#include <algorithm>

namespace QuorKitLib {

namespace {

// Beyond this many refusals the oldest is dropped, and refusedAnswer no longer recognises it.
constexpr std::size_t kRecentKept = 32;

bool fromBootloader(const BemHeader& header)
{
    const std::uint32_t bst = header.messageId >> 8;
    return bst == 0xA5 || bst == 0xA7;
}

// A message has no identity beyond these five header fields; two that agree in all of them count
// as the same one.
bool sameMessage(const BemHeader& a, const BemHeader& b)
{
    return a.messageId == b.messageId && a.sequence == b.sequence && a.modelId == b.modelId
        && a.serialId == b.serialId && a.errorCode == b.errorCode;
}

} // namespace

UnitHold::UnitHold(std::uint32_t serial, std::optional<std::uint32_t> model, bool applicationNamed)
    : m_serial(serial)
    , m_applicationModel(model)
    , m_applicationNamed(applicationNamed)
{
}

void UnitHold::heard(const BemHeader& header, bool withPayload)
{
    std::lock_guard lock(m_mutex);
    const bool bootloader = fromBootloader(header);
    std::optional<std::uint32_t>& model = bootloader ? m_bootloaderModel : m_applicationModel;
    const bool bootloaderOwnModel = bootloader && !withPayload && header.modelId == kBootloaderModel;
    // A difference counts only once a model is known for this family of messages and the header
    // names one; model 0 names none.
    const bool otherModel = model && header.modelId != 0 && header.modelId != *model && !bootloaderOwnModel;
    if (!otherModel && header.serialId == m_serial) {
        // The bootloader's model is the one its replies with a payload give (a full connect's).
        if (!model && header.modelId != 0 && (!bootloader || withPayload))
            model = header.modelId;
        if (!bootloader)
            m_applicationNamed = true;
        taken(header);
        return;
    }
    const bool noSerial = namesNoSerial(header.serialId);
    // Such a message is taken but teaches nothing: neither the model nor m_applicationNamed
    // changes.
    if (!otherModel && noSerial && (bootloader || !m_applicationNamed)) {
        taken(header);
        return;
    }
    // A model mismatch takes precedence, so a message with both another model and serial number 0
    // is refused as OtherModel.
    refuse(header, withPayload,
        otherModel     ? Difference_e::OtherModel
            : noSerial ? Difference_e::NoSerial
                       : Difference_e::OtherSerial,
        bootloader);
}

void UnitHold::refuse(const BemHeader& header, bool withPayload, Difference_e difference, bool bootloader)
{
    m_lastRefused = std::chrono::steady_clock::now();
    m_heardOther.notify_all();
    // Only the first refusal is kept for reporting and it is never cleared, so refuses stays true
    // from here on.
    if (!m_first)
        m_first = Refusal { header, withPayload, difference, bootloader };
    m_recent.push_back(header);
    if (m_recent.size() > kRecentKept)
        m_recent.pop_front();
    m_record.note(false, header.serialId, header.modelId, FlashLedger::changeOf(header),
        difference == Difference_e::OtherModel);
    if (FlashLedger::isAnswer(header))
        m_record.noteAnswer(false, header.serialId, header.modelId);
}

// Runs after heard has learned the model, so the record carries the application's model when known
// and the message's own otherwise.
void UnitHold::taken(const BemHeader& header)
{
    // The flash blocks the chosen unit took are the programming's to count, which waits for each.
    switch (const FlashLedger::Change_e change = FlashLedger::changeOf(header)) {
    case FlashLedger::Change_e::ConfigErased:
    case FlashLedger::Change_e::ConfigPageWritten:
    case FlashLedger::Change_e::ConfigFinalised:
    case FlashLedger::Change_e::ConfigBlockRead:
        m_record.note(true, m_serial, m_applicationModel.value_or(header.modelId), change);
        break;
    default: break;
    }
}

bool UnitHold::applicationNamed() const
{
    std::lock_guard lock(m_mutex);
    return m_applicationNamed;
}

bool UnitHold::refuses() const
{
    std::lock_guard lock(m_mutex);
    return m_first.has_value();
}

bool UnitHold::refusedAnswer(const BemHeader& header) const
{
    std::lock_guard lock(m_mutex);
    for (const BemHeader& refused : m_recent)
        if (sameMessage(refused, header))
            return true;
    return false;
}

std::optional<UnitHold::Refusal> UnitHold::firstRefusal() const
{
    std::lock_guard lock(m_mutex);
    return m_first;
}

std::string UnitHold::refusedUnitText() const
{
    // firstRefusal takes the lock and returns a copy, so the mutex must not be held here.
    const std::optional<Refusal> first = firstRefusal();
    if (!first)
        return {};
    const std::string serial = std::to_string(first->header.serialId);
    switch (first->difference) {
    case Difference_e::NoSerial: return "a device that names no serial number (SID " + serial + ")";
    case Difference_e::OtherModel:
        return "a device of another model (SID " + serial + ", model " + std::to_string(first->header.modelId) + ")";
    case Difference_e::OtherSerial: break;
    }
    return "a device of SID " + serial;
}

FlashLedger UnitHold::record() const
{
    std::lock_guard lock(m_mutex);
    return m_record;
}

void UnitHold::settle(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) const
{
    const auto end = std::chrono::steady_clock::now() + limit;
    std::unique_lock lock(m_mutex);
    if (!m_first)
        return;
    for (;;) {
        // Worked out anew after every wake, since a further refusal moves it. With quiet 200 ms
        // and limit 1000 ms, a refusal 50 ms before the call means a wait of 150 ms; another one
        // 100 ms into the wait extends it to 300 ms, and 1000 ms ends it regardless.
        const auto quietAt = m_lastRefused + quiet;
        const auto now = std::chrono::steady_clock::now();
        if (now >= quietAt || now >= end)
            return;
        // Waiting releases the mutex, which lets heard record late answers meanwhile. A spurious
        // wake only repeats the test.
        m_heardOther.wait_until(lock, std::min(quietAt, end));
    }
}

} // namespace QuorKitLib
