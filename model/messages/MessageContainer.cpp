/*
 * Collects messages from several threads and shows the newest one per key as a table.
 * onMessageObject only appends to the pending queue; update moves that queue into the history and
 * passes each message to putLatest, which replaces or inserts a row. m_rowKeys and m_rows are
 * parallel vectors, and m_latest and m_ages hold the same keys, so a change to one of the four
 * must be matched in the others. refresh then takes the column names from the first row's message
 * and notifies the observers, who read the cells back through rowCount and cellText.
 */
#include "model/messages/MessageContainer.h"

#include "common/tables/IGridObserver.h"
#include "model/messages/MessageInterfaces.h"

#include <algorithm>
#include <unordered_map>

namespace {

constexpr std::size_t kRowsReserved = 1000;

} // namespace

// Grid is the first base and copies title before GridTable moves it away. The queue limit is at
// least 1 even when both limits are 0, because onMessageObject removes the front element once the
// limit is reached and needs one to be there.
MessageContainer::MessageContainer(
    std::string name, std::string title, std::size_t limit, std::size_t pendingLimit, std::size_t rowLimit)
    : Grid(title)
    , GridTable(std::move(name), std::move(title), true)
    , m_limit(limit)
    , m_pendingLimit(std::max<std::size_t>(pendingLimit != 0 ? pendingLimit : 2 * limit, 1))
    , m_rowLimit(rowLimit != 0 ? rowLimit : defaultRowLimit)
{
    m_rows.reserve(kRowsReserved);
}

MessageContainer::~MessageContainer() = default;

// Gives null while no shared_ptr owns the container.
std::shared_ptr<MessageContainer> MessageContainer::self()
{
    return std::dynamic_pointer_cast<MessageContainer>(
        CommonLib::MultipleInheritableEnableSharedFromThis::weak_from_this().lock());
}

std::shared_ptr<CommonLib::IGridTable> MessageContainer::tableByName(std::string)
{
    return self();
}

std::shared_ptr<CommonLib::IGridTable> MessageContainer::tableAt(unsigned)
{
    return self();
}

void MessageContainer::onMessageObject(std::shared_ptr<IMessageObject> message)
{
    std::lock_guard<std::mutex> lock(m_pendingLock);
    // Equality is enough, since the size grows by one at a time under this lock and is cut back
    // here first. With a limit of 20000, message 20001 pushes out the first.
    if (m_pendingSize == m_pendingLimit) {
        m_pending.pop_front();
        --m_pendingSize;
        ++m_dropped;
    }
    m_pending.push_back(std::move(message));
    ++m_pendingSize;
}

std::size_t MessageContainer::pendingCount()
{
    std::lock_guard<std::mutex> lock(m_pendingLock);
    return m_pendingSize;
}

std::uint64_t MessageContainer::droppedCount()
{
    std::lock_guard<std::mutex> lock(m_pendingLock);
    return m_dropped;
}

bool MessageContainer::update()
{
    {
        // Held for the whole transfer, so a concurrent clearMessages runs either before the queue
        // is taken or after the batch is stored, never in between.
        std::lock_guard<std::mutex> historyLock(m_historyLock);
        // Take the whole queue at once, so the receiving threads wait only for the splice and
        // not for the keys.
        std::list<std::shared_ptr<IMessageObject>> batch;
        {
            std::lock_guard<std::mutex> pendingLock(m_pendingLock);
            batch.splice(batch.end(), m_pending);
            m_pendingSize = 0;
        }
        std::lock_guard<std::mutex> rowsLock(m_rowsLock);
        while (!batch.empty()) {
            // putLatest gets its own shared_ptr copy; the list node itself then moves to the
            // history without a new allocation.
            putLatest(batch.front());
            m_history.splice(m_history.end(), batch, batch.begin());
            if (++m_historySize > m_limit) {
                m_history.pop_front();
                --m_historySize;
            }
        }
    }
    bool haveRows;
    {
        std::lock_guard<std::mutex> rowsLock(m_rowsLock);
        haveRows = !m_rows.empty();
    }
    // refresh takes the rows lock itself and std::mutex is not recursive, so the check above has
    // to release it first. The refresh also runs when no new message came in, as long as there are
    // rows.
    if (haveRows)
        refresh();
    return true;
}

void MessageContainer::putLatest(std::shared_ptr<IMessageObject> message)
{
    std::string key = message->key();
    // The position serves both cases: for a known key it is that key's row, for a new one the
    // place that keeps the keys sorted.
    const auto row = std::lower_bound(m_rowKeys.begin(), m_rowKeys.end(), key);
    const auto known = m_latest.find(key);
    if (known != m_latest.end()) {
        m_rows[static_cast<std::size_t>(row - m_rowKeys.begin())] = std::move(message);
        // Moves the key to the young end of m_ages. Splicing keeps the stored iterator valid, so
        // m_latest needs no change.
        m_ages.splice(m_ages.end(), m_ages, known->second.age);
        return;
    }
    // The index is taken before the insert, which invalidates the iterator row.
    const std::size_t at = static_cast<std::size_t>(row - m_rowKeys.begin());
    m_rowKeys.insert(row, key);
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(at), std::move(message));
    m_ages.push_back(key);
    m_latest.emplace(std::move(key), Latest { std::prev(m_ages.end()) });
    // The limit is at least 1 and the new key sits at the back, so the front is always another
    // key: with 8192 rows, key 8193 removes the one updated longest ago. The key is copied because
    // pop_front destroys the original.
    if (m_latest.size() > m_rowLimit) {
        const std::string oldest = m_ages.front();
        m_ages.pop_front();
        m_latest.erase(oldest);
        removeRow(oldest);
        ++m_evicted;
    }
}

void MessageContainer::removeRow(const std::string& key)
{
    const auto row = std::lower_bound(m_rowKeys.begin(), m_rowKeys.end(), key);
    if (row == m_rowKeys.end() || *row != key)
        return;
    m_rows.erase(m_rows.begin() + (row - m_rowKeys.begin()));
    m_rowKeys.erase(row);
}

std::uint64_t MessageContainer::evictedCount()
{
    // m_evicted changes only in putLatest, which runs under the history lock, so that lock guards
    // it too.
    std::lock_guard<std::mutex> lock(m_historyLock);
    return m_evicted;
}

void MessageContainer::refresh()
{
    {
        std::lock_guard<std::mutex> lock(m_rowsLock);
        if (!m_rows.empty()) {
            const std::shared_ptr<CommonLib::IGrid> grid = m_rows.front()->grid();
            if (grid) {
                const std::shared_ptr<CommonLib::IGridTable> list = grid->tableAt(0);
                std::vector<std::string> names;
                const std::size_t count = list->columnCount();
                names.reserve(count);
                for (std::size_t i = 0; i < count; ++i)
                    names.push_back(list->columnName(i));
                setColumnNames(names);
            }
        }
    }
    // Called after the rows lock is released, because an observer that reads cells at once would
    // otherwise block on it.
    notifyGridChanged(self());
}

std::size_t MessageContainer::rowCount()
{
    std::lock_guard<std::mutex> lock(m_rowsLock);
    return m_rows.size();
}

std::string MessageContainer::cellText(std::size_t row, std::string column)
{
    std::lock_guard<std::mutex> lock(m_rowsLock);
    if (row >= m_rows.size())
        return "OOR";
    // The container numbers the rows itself, counting from 1; other columns come from row 0 of the
    // message's own "list" table.
    if (column == "Line")
        return std::to_string(row + 1);
    const std::shared_ptr<CommonLib::IGrid> grid = m_rows[row]->grid();
    if (!grid)
        return "OOR";
    return grid->tableByName("list")->cellText(0, column);
}

std::string MessageContainer::cellMetaData(std::size_t row, std::size_t)
{
    std::lock_guard<std::mutex> lock(m_rowsLock);
    // The rows may have been cleared since the view counted them: a row beyond them shows
    // nothing.
    if (row >= m_rows.size())
        return std::string();
    const std::shared_ptr<CommonLib::IGrid> grid = m_rows[row]->grid();
    if (!grid)
        return std::string();
    // The observers run under the rows and detail observer locks, so they must not call back into
    // the row methods or add or remove observers on the same thread. In return, once
    // removeDetailObserver has returned, no click is still using that pointer.
    std::lock_guard<std::mutex> observersLock(m_detailObserversLock);
    for (CommonLib::IGridObserver* observer : m_detailObservers)
        observer->onGridChanged(grid);
    return std::string();
}

void MessageContainer::clearMessages()
{
    {
        std::lock_guard<std::mutex> historyLock(m_historyLock);
        std::lock_guard<std::mutex> pendingLock(m_pendingLock);
        m_pending.clear();
        m_pendingSize = 0;
        m_history.clear();
        m_historySize = 0;
        // Must be cleared together with m_ages, since its entries hold iterators into that list.
        // The dropped and evicted counts keep running.
        m_latest.clear();
        m_ages.clear();
        std::lock_guard<std::mutex> rowsLock(m_rowsLock);
        m_rowKeys.clear();
        m_rows.clear();
    }
    notifyGridChanged(self());
}

std::size_t MessageContainer::historyCount()
{
    std::lock_guard<std::mutex> lock(m_historyLock);
    return m_historySize;
}

bool MessageContainer::compareHistory(MessageContainer& other, IMessageObjectObserver& target)
{
    if (other.m_historySize < m_historySize)
        return false;
    // Messages are matched by object address, not by content, and only presence counts: one held
    // twice here and once in other still passes.
    std::unordered_map<const IMessageObject*, int> theirs;
    for (const auto& message : other.m_history)
        ++theirs[message.get()];
    bool all = true;
    for (const auto& message : m_history) {
        if (theirs.count(message.get()) != 0)
            continue;
        all = false;
        target.onMessageObject(message);
    }
    return all;
}

std::uint32_t MessageContainer::duplicateCount()
{
    std::unordered_map<const IMessageObject*, std::uint32_t> counts;
    for (const auto& message : m_history)
        ++counts[message.get()];
    std::uint32_t duplicates = 0;
    for (const auto& entry : counts) {
        // Each occurrence counts, not just the surplus: a history of A A A B C C gives 3 + 2 = 5.
        if (entry.second > 1)
            duplicates += entry.second;
    }
    return duplicates;
}

void MessageContainer::addDetailObserver(CommonLib::IGridObserver* observer)
{
    std::lock_guard<std::mutex> lock(m_detailObserversLock);
    // An observer is entered once however often it is added, so a single removal is enough.
    if (std::find(m_detailObservers.begin(), m_detailObservers.end(), observer) == m_detailObservers.end())
        m_detailObservers.push_back(observer);
}

void MessageContainer::removeDetailObserver(CommonLib::IGridObserver* observer)
{
    std::lock_guard<std::mutex> lock(m_detailObserversLock);
    m_detailObservers.erase(
        std::remove(m_detailObservers.begin(), m_detailObservers.end(), observer), m_detailObservers.end());
}

void MessageContainer::clearDetailObservers()
{
    std::lock_guard<std::mutex> lock(m_detailObserversLock);
    m_detailObservers.clear();
}
