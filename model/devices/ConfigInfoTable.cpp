/*
 * Two property tables built from values copied out of a device at construction, so a table already
 * made does not follow later changes. One holds three configuration texts, of which rows 0 and 1
 * can be edited; the other holds a single text handed in ready-made. Both give empty values unless
 * the state they copied was ITEM_VALID. An edit leaves the table's own texts alone: cellCommand
 * checks it and posts it as a task.
 */
#include "model/devices/ConfigInfoTable.h"

#include "common/tasks/ITaskCommand.h"
#include "model/devices/NMEADeviceInfo.h"

namespace BLLayerLib {

namespace {

constexpr std::uint32_t kEditableColour = 0x008CFF;
constexpr const char* kCaption = "Properties"; // the title of the edit's boxes

// A text that is nothing but 0xFF filler was never written.
std::string shownText(const std::string& text)
{
    // One byte other than 0xFF is enough to keep the whole text, filler included.
    if (!text.empty() && text.find_first_not_of('\xFF') == std::string::npos)
        return {};
    return text;
}

} // namespace

NMEAConfig_R::NMEAConfig_R(std::weak_ptr<IRuntimeManager> runtimeManager,
    std::shared_ptr<QuorKitLib::NMEADeviceInfo> device, PropertyEditHooks hooks)
    : PropertyTable("pid", "NMEA Config Info")
    , m_state(0)
    , m_runtimeManager(std::move(runtimeManager))
    , m_device(std::move(device))
    , m_hooks(std::move(hooks))
{
    if (m_device) {
        // One copy, so the texts and the state belong together.
        const QuorKitLib::NMEADeviceInfo snapshot(*m_device);
        for (std::size_t i = 0; i < m_texts.size(); ++i)
            m_texts[i] = shownText(snapshot.configText(i));
        m_state = snapshot.configInfoState();
    }
}

std::vector<std::string> NMEAConfig_R::makeRowNames()
{
    return { "Installation Detail 1", "Installation Detail 2", "Manu Information" };
}

std::string NMEAConfig_R::valueText(std::size_t row)
{
    if (m_state != QuorKitLib::ITEM_VALID || row >= m_texts.size())
        return {};
    return m_texts[row];
}

std::string NMEAConfig_R::cellMetaData(std::size_t row, std::size_t)
{
    if (row > 1 || !editsCanBeCarriedOut(m_runtimeManager, m_hooks))
        return {};
    return editDescription("NMEAConfig_R", false, 0, static_cast<int>(kMaxTextLength), "Max 70 characters");
}

std::uint32_t NMEAConfig_R::rowBackColour(std::size_t row)
{
    return row <= 1 && editsCanBeCarriedOut(m_runtimeManager, m_hooks) ? kEditableColour
                                                                       : PropertyTable::rowBackColour(row);
}

void NMEAConfig_R::cellCommand(std::size_t row, std::size_t, std::string text)
{
    if (row > 1)
        return;
    // The limit counts bytes, not letters: 40 letters of two bytes each make 80 and are refused.
    if (text.size() > kMaxTextLength) {
        replyEditError(m_hooks.errorReply, kCaption, "Max 70 characters");
        return;
    }
    // The locked pointer keeps the manager alive until the task is posted. Without a manager or a
    // task source the edit ends here with no reply.
    const std::shared_ptr<IRuntimeManager> runtimeManager = m_runtimeManager.lock();
    if (!runtimeManager || !m_hooks.tasks)
        return;
    // Selectors count from 1: row 0 becomes 1 and row 1 becomes 2.
    const int selector = static_cast<int>(row) + 1;
    if (!postUpdateTask(
            runtimeManager, m_hooks.tasks->configInfoTask(text, selector, rowName(row), m_runtimeManager, m_device)))
        replyEditError(m_hooks.errorReply, kCaption, "The change could not be queued");
}

// Takes the product state once and does not keep the device; a null device leaves the state at 0.
Total_R::Total_R(const std::shared_ptr<QuorKitLib::NMEADeviceInfo>& device, std::string text)
    : PropertyTable("pid", "Total")
    , m_text(std::move(text))
    , m_productState(device ? device->productInfo().currentState() : 0)
{
}

std::vector<std::string> Total_R::makeRowNames()
{
    return { "Total Network LEN" };
}

std::string Total_R::valueText(std::size_t)
{
    return m_productState == QuorKitLib::ITEM_VALID ? m_text : std::string();
}

} // namespace BLLayerLib
