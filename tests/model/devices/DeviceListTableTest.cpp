/*
 * Fills a device list from fake networks and checks its rows, texts, order, selection and the
 * requests it sends. A test puts records into the fake network that fits the list's kind and calls
 * refresh(), which makes the rows; clicks, sorts and later refreshes then act on them. What the
 * list tells its observer and what it asks of the route handler is recorded in order. Both records
 * only grow, so tests clear them just before the step they check.
 */
#include "model/devices/DeviceListTable.h"

#include "DeviceTestSupport.h"
#include "ProgramFakes.h"
#include "common/tables/IGridObserver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace device_list_table_test_cases {

using namespace QuorKitLib;
using namespace BLLayerLib;

namespace {

// Keeps the notifications as short texts in order of arrival, so a test can compare the whole
// sequence or only the last one. The grid handed to onGridChanged is not kept.
struct RecordingObserver : CommonLib::IGridObserver {
    void onGridChanged(std::shared_ptr<CommonLib::IGrid>) override { events.push_back("changed"); }
    void onClearSelection() override { events.push_back("clear"); }
    void onSelectRow(int row) override { events.push_back("select " + std::to_string(row)); }
    std::vector<std::string> events;
};

// Makes a record with the given NAME and address. A null serial means that no product information
// has been reported, which differs from a report with an empty serial.
std::shared_ptr<NMEADeviceInfo> makeDevice(
    std::uint64_t name, std::uint8_t address, const char* serial, bool n2k = true, bool local = false)
{
    auto device = std::make_shared<NMEADeviceInfo>(NMEAname(name), address, n2k, true, local);
    if (serial) {
        // Zeroed first, so the fields not set below are empty. The copies are unbounded, so the
        // texts, the serial included, must fit their fields.
        ProductInfoRecord record {};
        record.format = 17;
        std::strcpy(record.modelId, "M");
        std::strcpy(record.softwareVersion, "1.000,1.030");
        std::strcpy(record.modelVersion, "Rev B");
        std::strcpy(record.modelSerialCode, serial);
        device->setProductInfo(record);
    }
    return device;
}

class DeviceListTest : public ::testing::Test {
protected:
    // The list is given the address of the fixture's observer. Tests hold their lists in local
    // variables, which are gone before the fixture is destroyed.
    std::shared_ptr<N2KDeviceMap_R> makeList(const std::string& kind)
    {
        auto list = std::make_shared<N2KDeviceMap_R>(kind, runtime, routes);
        list->addObserver(&observer);
        return list;
    }

    // Reads one column from top to bottom in the present row order. Source addresses are mostly
    // used for this, as they tell the devices apart.
    std::vector<std::string> column(N2KDeviceMap_R& list, const std::string& name)
    {
        std::vector<std::string> texts;
        for (std::size_t row = 0; row < list.rowCount(); ++row)
            texts.push_back(list.cellText(row, name));
        return texts;
    }

    std::shared_ptr<devtest::FakeRuntimeManager> runtime = std::make_shared<devtest::FakeRuntimeManager>();
    std::shared_ptr<devtest::FakeRouteHandler> routes = std::make_shared<devtest::FakeRouteHandler>();
    RecordingObserver observer;
};

TEST_F(DeviceListTest, ColumnsDependOnTheKind)
{
    const auto n2k = makeList("N2K");
    const auto ip = makeList("IPV4");
    // The name is asked through IGridTable here and through IGrid in the loop, so both interfaces
    // of the one object are checked.
    EXPECT_EQ(static_cast<CommonLib::IGridTable&>(*n2k).name(), "DeviceMap");
    EXPECT_EQ(n2k->title(), "DeviceMap");
    EXPECT_EQ(n2k->columnName(0), "N2K Src");
    EXPECT_EQ(ip->columnName(0), "IP Address");
    for (const auto& list : { n2k, ip }) {
        ASSERT_EQ(list->columnCount(), 7u);
        EXPECT_EQ(list->columnName(6), "Hardware Id");
        EXPECT_TRUE(list->isSortable());
        CommonLib::IGrid& grid = *list;
        EXPECT_EQ(grid.name(), "DeviceMap");
        EXPECT_EQ(grid.tableCount(), 1u);
        // The grid holds one table, the list itself, and answers it even for index 3.
        EXPECT_EQ(grid.tableAt(3), std::static_pointer_cast<CommonLib::IGridTable>(list));
    }
    EXPECT_EQ(n2k->columnIdentifier(6), "COL_06");
    // With seven columns, 7 is the first index past the end.
    EXPECT_EQ(n2k->columnIdentifier(7), "Column Id Error");
}

TEST_F(DeviceListTest, RefreshListsEachDeviceOfTheNetworkOnceAndNothingElse)
{
    const auto list = makeList("N2K");
    list->refresh();
    EXPECT_EQ(list->rowCount(), 0u);
    EXPECT_EQ(observer.events, std::vector<std::string> { "changed" }) << "an empty refresh still notifies";

    // The device with the higher address is put in first, so the expected order 10, 30 is not the
    // order of the network's list.
    auto a = makeDevice(300, 30, "5");
    auto b = makeDevice(100, 10, "7");
    runtime->n2k->devices = { a, b };
    // The second refresh sees the same records and must not add them again.
    list->refresh();
    list->refresh();
    ASSERT_EQ(list->rowCount(), 2u);
    EXPECT_EQ(column(*list, "N2K Src"), (std::vector<std::string> { "10", "30" }));

    // The network made a new record for device 300: it takes the old one's row.
    auto renewed = makeDevice(300, 31, "5");
    runtime->n2k->devices = { renewed, b };
    list->refresh();
    ASSERT_EQ(list->rowCount(), 2u);
    EXPECT_EQ(column(*list, "N2K Src"), (std::vector<std::string> { "10", "31" }));
    EXPECT_EQ(list->rowIndexOf("300,N2K"), 1u);

    // Device 100 changed its NAME at its address (a new device instance): the network has it
    // under the new NAME only, and so has the list.
    auto renamed = makeDevice(100 | 7ull << 32, 10, "7");
    runtime->n2k->devices = { renewed, renamed };
    list->refresh();
    EXPECT_EQ(column(*list, "N2K Src"), (std::vector<std::string> { "10", "31" }));
    // An index equal to the row count means that the NAME is not listed.
    EXPECT_EQ(list->rowIndexOf("100,N2K"), list->rowCount());

    // Devices that leave the network leave the list.
    runtime->n2k->devices = { renewed };
    list->refresh();
    EXPECT_EQ(column(*list, "N2K Src"), (std::vector<std::string> { "31" }));
    runtime->n2k->devices.clear();
    list->refresh();
    EXPECT_EQ(list->rowCount(), 0u);
    // A row is put back first, so that clearRows() has something to remove; the list was already
    // empty.
    runtime->n2k->devices = { a };
    list->refresh();
    list->clearRows();
    EXPECT_EQ(list->rowCount(), 0u);
    EXPECT_EQ(runtime->ethernet->copies, 0) << "the NMEA 2000 list never asks the IP network";
}

// Cells are looked up by column name, not limited to the columns of the list's kind: this N2K list
// also answers IP Address and Method. The instance is shown in hexadecimal and decimal, 0x15 being
// 21.
TEST_F(DeviceListTest, CellTexts)
{
    auto device = makeDevice(devtest::makeName(0x1EA005, 229, 21, 160, 80), 35, "123");
    device->setNetworkDetail("mDNS");
    device->setIpAddress("10.0.0.7");
    runtime->n2k->devices = { device };
    const auto list = makeList("N2K");
    list->refresh();
    const std::pair<const char*, const char*> cells[] = {
        { "N2K Src", "35" },
        { "IP Address", "10.0.0.7" },
        { "Manufacturer", "Garmin" },
        { "Device Function", "General Purpose Displays" },
        { "Serial Id", "123" },
        { "Device Instance", "(0x15) 21" },
        { "Software Id", " \"1.000,1.030\"" },
        { "Hardware Id", " \"Rev B\"" },
        { "Method", "mDNS" },
        { "Colour", "Column Out Of Range" },
    };
    for (const auto& [column, text] : cells)
        EXPECT_EQ(list->cellText(0, column), text) << column;
    // A row past the end gives an empty text, unlike an unknown column, which gives an error text.
    EXPECT_EQ(list->cellText(1, "N2K Src"), "");
    // The meta data is the device's key, its NAME in decimal, a comma and the kind; this is the
    // form that cellCommand takes. It is the same device whichever column is asked.
    EXPECT_EQ(list->cellMetaData(0, 3), std::to_string(devtest::makeName(0x1EA005, 229, 21, 160, 80)) + ",N2K");
    EXPECT_EQ(list->cellMetaData(1, 0), "0");
}

TEST_F(DeviceListTest, RowIdentifiers)
{
    runtime->n2k->devices = { makeDevice(1, 1, "1"), makeDevice(2, 2, "2") };
    const auto list = makeList("N2K");
    list->refresh();
    // Index 0 gets heading identifiers, and the two methods differ there and in their error texts.
    // With two devices, 1 is the last index accepted.
    EXPECT_EQ(list->rowId(0), "row");
    EXPECT_EQ(list->rowIdentifier(0), "header");
    EXPECT_EQ(list->rowId(1), "ROW_01");
    EXPECT_EQ(list->rowIdentifier(1), "ROW_01");
    EXPECT_EQ(list->rowId(2), "ROW Error");
    EXPECT_EQ(list->rowIdentifier(2), "Row Id Error");
}

TEST_F(DeviceListTest, SortingIsStableAndNeverThrowsOnOddSerials)
{
    // NAMEs give the refresh order; serials include empty and non-numeric texts.
    runtime->n2k->devices = { makeDevice(1, 40, "20"), makeDevice(2, 10, nullptr), makeDevice(3, 30, "abc"),
        makeDevice(4, 20, " -5x"), makeDevice(5, 50, "20"), makeDevice(6, 60, "99999999999999999999") };
    const auto list = makeList("N2K");
    list->refresh();

    // The empty serial and abc hold no number, compare equal and come before the text with -5. The
    // last serial is too large for 64 bits and must still sort highest.
    EXPECT_NO_THROW(list->sortByColumn("Serial Id", true));
    EXPECT_EQ(column(*list, "N2K Src"), (std::vector<std::string> { "10", "30", "20", "40", "50", "60" }));
    // Descending order must not be made by reversing the ascending rows: that would turn 40, 50
    // and 10, 30 around, although their serials compare equal.
    list->sortByColumn("Serial Id", false);
    EXPECT_EQ(column(*list, "N2K Src"), (std::vector<std::string> { "60", "40", "50", "20", "10", "30" }))
        << "equal serials keep their order";
    list->sortByColumn("Serial Id", true);
    EXPECT_EQ(column(*list, "N2K Src"), (std::vector<std::string> { "10", "30", "20", "40", "50", "60" }));

    list->sortByColumn("N2K Src", false);
    EXPECT_EQ(column(*list, "N2K Src"), (std::vector<std::string> { "60", "50", "40", "30", "20", "10" }));
    list->sortByColumn("Manufacturer", true); // all equal: the order stays
    EXPECT_EQ(column(*list, "N2K Src"), (std::vector<std::string> { "60", "50", "40", "30", "20", "10" }));
}

// A click sends three requests in a fixed order: the menu for the device, the clearing of the
// other kind's list, and the properties. A key without a kind is treated like one of the IP
// network.
TEST_F(DeviceListTest, ClickSelectsTheDeviceAndClearsTheOtherList)
{
    const auto list = makeList("N2K");
    struct Case {
        std::string key;
        const char* otherList;
    } cases[] = {
        { "1234,N2K", "api/IPDeviceMap/clear" },
        { "1234,IPV4", "api/DeviceMap/clear" },
        { "1234", "api/DeviceMap/clear" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        routes->requests.clear();
        // The list has no rows, and row 7 and column 9 do not exist: the key alone decides what is
        // selected.
        list->cellCommand(7, 9, c.key);
        EXPECT_EQ(list->selectedKey(), c.key);
        EXPECT_EQ(routes->requests,
            (std::vector<devtest::Request> { { "api/DeviceMenu", "get", "", { c.key } }, { c.otherList, "put", "", {} },
                { "api/DeviceProperties", "get", "", { c.key } } }));
    }
    list->clearSelectedKey();
    EXPECT_EQ(list->selectedKey(), "");

    routes.reset(); // the route handler is gone: nothing is sent, nothing fails
    EXPECT_NO_THROW(list->cellCommand(0, 0, "5,N2K"));
}

// The selection is held as a key, and afterSort() turns it into a row again. Device a has address
// 40, so it is row 1 in ascending order and row 0 in descending order.
TEST_F(DeviceListTest, SelectionFollowsItsDeviceThroughSortsAndClears)
{
    auto a = makeDevice(1, 40, "1");
    auto b = makeDevice(2, 10, "2");
    runtime->n2k->devices = { a, b };
    const auto list = makeList("N2K");
    list->refresh();
    list->cellCommand(0, 0, a->key());
    observer.events.clear();
    list->sortByColumn("N2K Src", true);
    EXPECT_EQ(observer.events, std::vector<std::string> { "select 1" });
    list->sortByColumn("N2K Src", false);
    EXPECT_EQ(observer.events.back(), "select 0");

    // With its row gone, the selected device cannot be found: observers are told once to clear,
    // and the key is emptied, so the next call stays silent.
    list->clearRows();
    list->afterSort();
    EXPECT_EQ(observer.events.back(), "clear");
    EXPECT_EQ(list->selectedKey(), "");
    observer.events.clear();
    list->afterSort();
    EXPECT_TRUE(observer.events.empty()) << "nothing selected: nothing to tell";
}

// The user changed the chosen device's instances: the device is listed under its new NAME and
// stays the chosen one, whether the network read it anew at once or one refresh later.
TEST_F(DeviceListTest, TheChosenDeviceStaysChosenUnderItsNewName)
{
    constexpr std::uint64_t kName = 0xC032870022212345ull;
    // Replaces bits 32 to 39, the device instance, by 200, which is 0xC8: the NAME becomes
    // 0xC03287C822212345. The old bits are masked out first, as OR alone could only add to them.
    const std::uint64_t newInstance = (kName & ~(0xFFull << 32)) | 200ull << 32;
    // Sets the system instance in bits 56 to 59, which are zero in kName, so the top byte goes
    // from C0 to C5.
    const std::uint64_t newSystem = kName | 0x5ull << 56;
    const std::uint64_t otherDevice = kName + 1; // another unique number: another device
    struct Case {
        const char* what;
        std::uint64_t next;
        bool seenBetween; // a refresh sees neither NAME first
        bool chosenElsewhere; // the user chooses another list's device in between
        bool followed;
    } cases[] = {
        { "device instance", newInstance, false, false, true },
        { "system instance", newSystem, false, false, true },
        { "read anew a refresh later", newInstance, true, false, true },
        { "another device at the address", otherDevice, false, false, false },
        { "the user chose another device", newInstance, true, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto gateway = makeDevice(kName, 36, "1");
        auto other = makeDevice(9, 20, "2");
        runtime->n2k->devices = { gateway, other };
        const auto list = makeList("N2K");
        list->refresh();
        list->cellCommand(0, 0, gateway->key());
        // The key is emptied while the device is away, yet the list must remember it, because the
        // new NAME is to be followed one refresh later.
        if (c.seenBetween) {
            runtime->n2k->devices = { other };
            list->refresh();
            EXPECT_EQ(list->selectedKey(), "");
        }
        // The key is already empty at this point, so what this call must drop is the memory of the
        // device that went away.
        if (c.chosenElsewhere)
            list->clearSelectedKey(); // a device of the IP list was chosen
        routes->requests.clear();
        observer.events.clear();
        auto next = makeDevice(c.next, 36, "1");
        runtime->n2k->devices = { next, other };
        list->refresh();
        // Following asks only for the menu under the new key. A click would also clear the other
        // list and ask for the properties.
        if (c.followed) {
            EXPECT_EQ(list->selectedKey(), next->key());
            EXPECT_EQ(observer.events.back(), "select 1") << "the row of address 36";
            EXPECT_EQ(
                routes->requests, (std::vector<devtest::Request> { { "api/DeviceMenu", "get", "", { next->key() } } }));
        } else {
            EXPECT_EQ(list->selectedKey(), "");
            EXPECT_TRUE(routes->requests.empty());
        }
        // The next case makes a new list with the same observer, so this one is detached before it
        // goes.
        list->removeObserver(&observer);
    }
}

TEST_F(DeviceListTest, RowIndexOfReadsTheNameAtTheStartOfTheKey)
{
    runtime->n2k->devices = { makeDevice(1234, 1, "1"), makeDevice(99, 2, "2") };
    const auto list = makeList("N2K");
    list->refresh();
    // Sorted by source address: 1234 (address 1) first.
    EXPECT_EQ(list->rowIndexOf("1234,N2K"), 0u);
    // The kind may be left out. Address 2 puts NAME 99 in row 1, although its NAME is the smaller
    // one.
    EXPECT_EQ(list->rowIndexOf("99"), 1u);
    // An unknown NAME gives the row count, here 2, whereas a key that does not start with a number
    // throws.
    EXPECT_EQ(list->rowIndexOf("55,N2K"), 2u);
    try {
        list->rowIndexOf("N2K");
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "invalid stoull argument");
    }
    // 23 digits are more than 64 bits can hold.
    EXPECT_THROW(list->rowIndexOf("99999999999999999999999"), std::out_of_range);
}

TEST_F(DeviceListTest, RowColoursTellHowMuchIsKnown)
{
    auto gateway = makeDevice(1, 1, nullptr, false, true);
    auto complete = makeDevice(2, 9, "1");
    // This also moves the device from address 9 to 2, between the other two, which is why it is
    // expected in row 1 below.
    complete->setSourceAddress(2, false); // present without a claim to settle
    complete->setProductInfoState(5);
    auto identifying = makeDevice(3, 3, "1");
    runtime->n2k->devices = { gateway, complete, identifying };
    const auto list = makeList("N2K");
    list->refresh();
    EXPECT_EQ(list->rowTextColour(0), 0x008CFFu) << "the attached gateway, though incomplete";
    EXPECT_EQ(list->rowTextColour(1), 0x000000u);
    EXPECT_EQ(list->rowTextColour(2), 0x808080u);
    // A row past the end gets the same grey as a device that is not fully known.
    EXPECT_EQ(list->rowTextColour(3), 0x808080u);
    EXPECT_EQ(list->rowBackColour(0), 0xFFFFFFFFu);
}

// Both devices report changed parameters, but only the selected one causes a request. Its extra
// argument, update, sets it apart from the request a click sends. The mark is taken off both
// records, so a later refresh does not act on the same change again.
TEST_F(DeviceListTest, ChangedParametersOfTheSelectedDeviceRebuildItsProperties)
{
    auto selected = makeDevice(1, 1, "1", false);
    auto other = makeDevice(2, 2, "2", false);
    runtime->ethernet->devices = { selected, other };
    const auto list = makeList("IPV4");
    list->refresh();
    list->cellCommand(0, 0, selected->key());
    routes->requests.clear();
    selected->setParametersChanged(true);
    other->setParametersChanged(true);
    list->refresh();
    EXPECT_EQ(routes->requests,
        (std::vector<devtest::Request> { { "api/DeviceProperties", "get", "", { "1,IPV4", "update" } } }));
    EXPECT_FALSE(selected->parametersChanged());
    EXPECT_FALSE(other->parametersChanged());
    EXPECT_EQ(runtime->n2k->copies, 0) << "the IP list consults only the IP network";
    EXPECT_EQ(runtime->ethernet->copies, 4);
}

// The chosen device, read anew under the same NAME, reports other product information (another
// gateway on the port, other firmware): its properties are made anew, as a click makes them.
// A report that only arrives, or has not come yet, is no change of what the device is.
TEST_F(DeviceListTest, ProductInformationChangedOfTheChosenDeviceRemakesItsProperties)
{
    // A change needs a report both before and now: going from 1234567 to 3000000000 counts, while
    // a null on either side does not.
    struct Case {
        const char* what;
        const char* before; // the chosen device's serial (nullptr: no report)
        const char* now;
        bool otherChanges; // the device not chosen reports another serial instead
        bool remade;
    } cases[] = {
        { "another serial", "1234567", "3000000000", false, true },
        { "the same report again", "1234567", "1234567", false, false },
        { "a first report", nullptr, "1234567", false, false },
        { "no report yet after a new reading", "1234567", nullptr, false, false },
        { "another device's report changed", "1234567", "1234567", true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runtime->n2k->devices = { makeDevice(1, 36, c.before), makeDevice(2, 20, "7") };
        const auto list = makeList("N2K");
        list->refresh();
        list->cellCommand(0, 0, "1,N2K");
        routes->requests.clear();
        // New records under the same NAMEs, as after a new reading, so the list has to compare
        // them with the ones it held before.
        runtime->n2k->devices = { makeDevice(1, 36, c.now), makeDevice(2, 20, c.otherChanges ? "8" : "7") };
        list->refresh();
        // The row shows the new report whether or not a request follows; the address 20 of the
        // other device puts the chosen one in row 1.
        EXPECT_EQ(list->cellText(list->rowIndexOf("1"), "Serial Id"), c.now ? c.now : "");
        if (c.remade)
            EXPECT_EQ(routes->requests,
                (std::vector<devtest::Request> { { "api/DeviceProperties", "get", "", { "1,N2K" } } }));
        else
            EXPECT_TRUE(routes->requests.empty());
        list->removeObserver(&observer);
    }
}

// The runtime's worker keeps updating records while the GUI thread draws and sorts them.
TEST_F(DeviceListTest, RecordsUpdatedByTheRuntimeAreReadWhole)
{
    std::vector<std::shared_ptr<NMEADeviceInfo>> devices;
    for (std::uint8_t i = 0; i < 8; ++i)
        devices.push_back(makeDevice(100 + i, i, "1"));
    runtime->n2k->devices = devices;
    const auto list = makeList("N2K");
    list->refresh();

    std::atomic<bool> done { false };
    std::thread runtimeThread([&] {
        PendingRequests pending;
        // The serial differs for each round and device, for example 2003 for round 2 and address
        // 3. Odd rounds also claim a NAME one higher, so the NAME is written while the other
        // thread reads.
        for (int round = 0; round < 300; ++round) {
            for (const auto& device : devices) {
                const std::string serial = std::to_string(round * 1000 + device->sourceAddress());
                device->setProductInfo(devtest::message(126996, device->sourceAddress(),
                    devtest::productInfoPayload(2100, 1, "Model " + serial, "1.0,2.0", "Rev", serial, 1, 1)));
                device->onAddressClaim(device->sourceAddress(), NMEAname(device->nameValue() + round % 2));
                device->tick(pending);
            }
        }
        done = true;
    });
    std::size_t reads = 0;
    // The second condition gives at least one pass even if the worker finishes before the loop
    // starts.
    while (!done || reads == 0) {
        // Column and direction change at different rates, so both columns are sorted both ways
        // within six passes.
        list->sortByColumn(reads % 2 ? "Serial Id" : "Manufacturer", reads % 3 == 0);
        for (std::size_t row = 0; row < list->rowCount(); ++row) {
            const std::string serial = list->cellText(row, "Serial Id");
            // Records start with serial 1 and are only given non-empty ones, so an empty text
            // would mean a record read in the middle of an update. EXPECT is used because an
            // ASSERT would leave the function with the thread still joinable, which ends the
            // program.
            EXPECT_FALSE(serial.empty());
            // The results are not used; the calls read other parts of the record while the worker
            // writes.
            list->cellText(row, "Device Function");
            list->rowTextColour(row);
        }
        ++reads;
    }
    // The worker uses the local devices and done by reference, so it must have ended before they
    // go.
    runtimeThread.join();
    // The list was not refreshed meanwhile, so the changed NAMEs must neither add nor remove rows.
    EXPECT_EQ(list->rowCount(), 8u);
}

} // namespace

} // namespace device_list_table_test_cases
