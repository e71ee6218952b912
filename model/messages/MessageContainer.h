#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/tables/Grid.h"
#include "common/tables/GridTable.h"
#include "model/messages/IMessageObjectObserver.h"

class IMessageObject;

// The live traffic table: one row per message stream (message key), showing the newest
// message of each. Messages arrive from the runtime's callback threads and are only queued;
// the periodic update moves them into a bounded history and the per-key rows, kept in key order
// and changed in place: a message of a known key replaces its row, a new key inserts one. A row's cells are the cells of its message's own list table; a row click
// hands the message's grid to the detail observers.
//
// The queue holds at most its own limit of messages: when the periodic update stalls, the
// oldest queued message makes room for the newest and is counted as dropped, so a stalled
// update cannot grow memory. The rows are bounded as well: beyond their limit the key updated
// longest ago gives its row up to the new one and is counted as evicted, so a flood of new
// keys (every message a new message/source pair) cannot grow memory either.
//
// Lock order: history, then pending, then rows; rows, then detail observers. Table observers
// are told with none of the container's locks held. Make it with make_shared.
class MessageContainer : public CommonLib::Grid, public CommonLib::GridTable, public IMessageObjectObserver {
public:
    // limit bounds the history; pendingLimit the queue between two updates (0: twice the
    // history, about ten seconds of a fully loaded bus with the usual limit of 10000).
    // rowLimit bounds the rows (0: defaultRowLimit, far more message streams than a bus of 254
    // sources sends).
    static constexpr std::size_t defaultRowLimit = 8192;
    MessageContainer(
        std::string name, std::string title, std::size_t limit, std::size_t pendingLimit = 0, std::size_t rowLimit = 0);
    ~MessageContainer() override;

    // IGrid: the container is its own one table.
    std::size_t tableCount() override { return 1; }
    std::shared_ptr<CommonLib::IGridTable> tableByName(std::string name) override;
    std::shared_ptr<CommonLib::IGridTable> tableAt(unsigned index) override;

    // True when every message of this history is also in other's; each one that is not goes
    // to target. False at once when other's history is shorter. Takes no lock: call it only
    // while neither container is updated or cleared.
    virtual bool compareHistory(MessageContainer& other, IMessageObjectObserver& target);
    // History entries whose message object occurs more than once in the history. No lock.
    virtual std::uint32_t duplicateCount();
    virtual void clearMessages();
    virtual std::size_t historyCount();
    // Messages waiting for the next update.
    std::size_t pendingCount();
    // Queued messages that made room for newer ones since construction.
    std::uint64_t droppedCount();
    // Rows given up to newer keys since construction.
    std::uint64_t evictedCount();

    // Table
    std::size_t rowCount() override;
    std::string cellText(std::size_t row, std::string column) override;
    // A row click: shows the row's message to the detail observers; answers the empty text.
    std::string cellMetaData(std::size_t row, std::size_t column) override;
    void refresh() override;

    // IMessageObjectObserver
    void onMessageObject(std::shared_ptr<IMessageObject> message) override;
    bool update() override;

    void addDetailObserver(CommonLib::IGridObserver* observer);
    void removeDetailObserver(CommonLib::IGridObserver* observer);
    void clearDetailObservers();

private:
    std::shared_ptr<MessageContainer> self();
    // Under the history and rows locks.
    void putLatest(std::shared_ptr<IMessageObject> message);
    void removeRow(const std::string& key);

    struct Latest {
        std::list<std::string>::iterator age; // in m_ages
    };

    std::size_t m_limit;
    std::size_t m_pendingLimit;
    std::list<std::shared_ptr<IMessageObject>> m_pending;
    std::size_t m_pendingSize = 0;
    std::uint64_t m_dropped = 0;
    std::mutex m_pendingLock;
    std::list<std::shared_ptr<IMessageObject>> m_history;
    std::size_t m_historySize = 0;
    std::mutex m_historyLock;
    std::size_t m_rowLimit;
    std::uint64_t m_evicted = 0;
    std::unordered_map<std::string, Latest> m_latest;
    std::list<std::string> m_ages; // keys, updated longest ago first
    std::vector<std::string> m_rowKeys; // in key order, beside m_rows
    std::vector<std::shared_ptr<IMessageObject>> m_rows;
    std::mutex m_rowsLock;
    std::vector<CommonLib::IGridObserver*> m_detailObservers; // not owned
    std::mutex m_detailObserversLock;
};
