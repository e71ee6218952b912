/*
 * Exercises what surrounds a DBBuilderTranslate: the settings clients it offers, the grid
 * observers it tells of changes, the merge of a device's PGN settings and the sink that takes its
 * image. A change of base configuration through setSv() moves the baud rate and P-code selectors
 * and makes the transmit load estimate again. Observers and builder know each other, so either may
 * go first, and the observer tests check both orders. Small observers and a sink that record their
 * calls stand in for the views and the device.
 */
#include <gtest/gtest.h>

#include "common/errors/QVNErrorCode.h"
#include "standards/database/DBBuilder.h"
#include "standards/database/DBElementN2KPGN.h"
#include "standards/database/DBElementN2KPGNs.h"
#include "standards/database/DBGridObserver.h"
#include "standards/database/DBN183Sentence.h"
#include "standards/database/DBSections.h"
#include "standards/database/selectors/SelectBaudRate.h"
#include "standards/database/selectors/SelectButton.h"
#include "standards/database/selectors/TransmitLoad.h"

#include <memory>
#include <string>
#include <vector>

namespace db_builder_clients_test_cases {

using namespace StandardsLib;
using namespace QuorKitLib;

namespace {

class CountingObserver : public DBGridObserver {
public:
    void refresh() override { ++refreshes; }
    int refreshes = 0;
};

// Leaves the builder's list from inside its own refresh, as a view that closes on a change.
class LeavingObserver : public DBGridObserver {
public:
    void refresh() override
    {
        ++refreshes;
        // This runs while the builder is going through its observers, so the builder has to bear a
        // change of its list during a refresh.
        builder()->removeGridObserver(this);
    }
    int refreshes = 0;
};

// Keeps the offset of each write but just the bytes of the latest one. The result is handed back
// to the builder, so a test can make a write fail.
struct RecordingSink : IDBImageSink {
    int write(std::uint32_t offset, std::uint32_t length, const std::uint8_t* bytes) override
    {
        offsets.push_back(offset);
        // Copied, so the comparison after writeTo() does not depend on the buffer the builder
        // passed.
        written.assign(bytes, bytes + length);
        return result;
    }
    std::vector<std::uint32_t> offsets;
    std::vector<std::uint8_t> written;
    int result = 0;
};

TEST(DBBuilderClients, GatewayOffersButtonLoadBaudRateAndPCodes)
{
    DBBuilderTranslate builder(DBTT_KTR_STANDARD);
    UiClients& clients = builder.getUiClients();
    // The size is asserted first because the at() calls below rely on four clients, in this order.
    ASSERT_EQ(clients.size(), 4u);
    EXPECT_EQ(clients.at(0), &builder.baseButton());
    EXPECT_EQ(clients.at(1), builder.transmitLoad());
    EXPECT_EQ(clients.at(2), &builder.baudRateSelector());
    EXPECT_EQ(clients.at(3), &builder.pCodeSelector());
    EXPECT_EQ(builder.baseButton().getText(), "3");
    EXPECT_EQ(builder.baseButton().label(), "Choose a new base configuration");

    SelectBaudRate& baud = builder.baudRateSelector();
    // The leading space belongs to the selector's text.
    EXPECT_EQ(baud.getText(), " 4800");
    baud.setValue(230400, false);
    EXPECT_EQ(baud.getText(), " 230400");
    EXPECT_EQ(baud.getValue(), 230400);
    // The two settings a gateway keeps, and the state of the program's session.
    SelectPCodes& pCodes = builder.pCodeSelector();
    ASSERT_EQ(pCodes.itemCount(), 3u);
    EXPECT_EQ(pCodes.itemText(0), " Permanently disabled");
    EXPECT_EQ(pCodes.itemText(1), " Permanently enabled");
    pCodes.setValue(SelectPCodes::kSessionOnly, false);
    EXPECT_EQ(pCodes.getText(), " Temporarily active for Toolkit");
    EXPECT_EQ(pCodes.getValue(), SelectPCodes::kSessionOnly);

    // A change of the baud rate asks the load for a new estimate; so does a change of the base
    // configuration, once through the baud rate it moves and once directly.
    TransmitLoad* load = builder.transmitLoad();
    ASSERT_NE(load, nullptr);
    // Read after the earlier setValue() calls, so the steps below are counted from here: one for
    // the baud rate, then two for setSv(), which makes before + 3.
    const int before = load->refreshCount();
    baud.setValue(9600, true);
    EXPECT_EQ(load->refreshCount(), before + 1);
    builder.setSv(DBTT_KTR_AIS);
    EXPECT_EQ(load->refreshCount(), before + 3);
    EXPECT_EQ(builder.baseButton().getText(), "4");
    EXPECT_EQ(load->maximum(), 200);
    // The AIS configurations run the port at 38400 with the P-codes enabled; the others at 4800
    // with them disabled.
    EXPECT_EQ(baud.getValue(), 38400);
    EXPECT_EQ(pCodes.getText(), " Permanently enabled");
    builder.setSv(DBTT_KTR_FULL);
    EXPECT_EQ(baud.getText(), " 4800");
    EXPECT_EQ(pCodes.getText(), " Permanently disabled");
}

TEST(DBBuilderClients, SvZeroKeepsTheTreeAndReselectsTheSerialSettings)
{
    DBBuilderTranslate builder(DBTT_KTR_AIS);
    CountingObserver grid;
    builder.addGridObserver(&grid);
    // What the device reported: 57600 with the P-codes disabled.
    builder.baudRateSelector().setCurrent(57600);
    builder.pCodeSelector().setCurrent(0);
    DBElementN2KPGN* cog = builder.findN2KPGNs()->findPGN(129026);
    // An edit mark set by hand, to show that setSv() clears it even when the tree stays.
    cog->txEdited = 1;

    // DBTT_NONE brings no set of its own: the baud rate stays at the device's 57600 instead of
    // going back to the 38400 of the AIS set.
    EXPECT_TRUE(builder.setSv(DBTT_NONE));
    EXPECT_EQ(builder.baudRateSelector().getValue(), 57600);
    EXPECT_EQ(builder.pCodeSelector().getText(), " Permanently disabled");
    EXPECT_EQ(cog->txEdited, 0);
    EXPECT_EQ(cog->tx(), 1); // the AIS set stays
    EXPECT_EQ(builder.baseButton().getText(), "0");
    EXPECT_GE(grid.refreshes, 1);

    const int refreshes = grid.refreshes;
    EXPECT_TRUE(builder.setSv(DBTT_KTR_VENTRISK));
    EXPECT_GT(grid.refreshes, refreshes);
    // The AIS tree is replaced by the new set, in which this PGN is not received.
    EXPECT_EQ(builder.findN2KPGNs()->findPGN(129026)->rx(), 0);
}

TEST(DBBuilderGridObservers, ObserversLeaveWhenTheyGoAndOutliveTheBuilder)
{
    // Held by pointer so that the test can end the builder while an observer still lives.
    auto builder = std::make_unique<DBBuilderTranslate>(DBTT_KTR_STANDARD);
    CountingObserver kept;
    builder->addGridObserver(&kept);
    builder->addGridObserver(&kept); // once only
    {
        // The inner scope ends this observer's life, and its destructor takes it off the list: the
        // count falls from 2 to 1.
        CountingObserver gone;
        builder->addGridObserver(&gone);
        EXPECT_EQ(builder->gridObserverCount(), 2u);
    }
    EXPECT_EQ(builder->gridObserverCount(), 1u);
    builder->clearChangeFlags();
    // One refresh although it was added twice.
    EXPECT_EQ(kept.refreshes, 1);

    LeavingObserver leaving;
    builder->addGridObserver(&leaving);
    builder->clearChangeFlags();
    // The second call no longer reaches the observer that left during the first. The other one
    // gets both, so its count goes from 1 to 3.
    builder->clearChangeFlags();
    EXPECT_EQ(leaving.refreshes, 1);
    EXPECT_EQ(leaving.builder(), nullptr);
    EXPECT_EQ(kept.refreshes, 3);

    builder->removeGridObserver(&kept);
    builder->clearChangeFlags();
    EXPECT_EQ(kept.refreshes, 3);

    CountingObserver last;
    builder->addGridObserver(&last);
    builder.reset();
    EXPECT_EQ(last.builder(), nullptr); // its destructor has no list to leave
}

TEST(DBBuilderMerge, DeviceSettingsAreTakenAndMarked)
{
    DBBuilderTranslate builder(DBTT_KTR_STANDARD);
    auto device = std::make_shared<DBDevicePGNList>();
    // The second value is 1 when transmission is off, and the third is 1 when the period is
    // absent. So { 1, 1, 0, 250 } ends as rx 1, tx 0, period 250, and { 0, 0, 1, 500 } as rx 0, tx
    // 1 with its old period.
    device->pgns[129025] = { 1, 1, 0, 250 }; // rx as before, tx off, new period
    device->pgns[129026] = { 0, 0, 1, 500 }; // rx off, period reported as absent
    device->pgns[127489] = { 1, 1, 1, 100 }; // not in a gateway database
    // Taken before the merge, to prove that the 500 reported as absent is not used.
    const std::uint32_t cogPeriod = builder.findN2KPGNs()->findPGN(129026)->getTxPeriod();
    builder.mergeDevicePGNs(device);

    const DBElementN2KPGN* position = builder.findN2KPGNs()->findPGN(129025);
    EXPECT_EQ(position->rx(), 1);
    EXPECT_EQ(position->tx(), 0);
    EXPECT_EQ(position->getTxPeriod(), 250u);
    // The marks compare the device's value with the one held before the merge, so an equal value
    // leaves its mark at 0.
    EXPECT_EQ(position->rxDiffers, 0);
    EXPECT_EQ(position->txDiffers, 1);
    EXPECT_EQ(position->rateDiffers, 1);
    const DBElementN2KPGN* cog = builder.findN2KPGNs()->findPGN(129026);
    EXPECT_EQ(cog->rx(), 0);
    EXPECT_EQ(cog->tx(), 1);
    EXPECT_EQ(cog->getTxPeriod(), cogPeriod);
    EXPECT_EQ(cog->rxDiffers, 1);
    EXPECT_EQ(cog->txDiffers, 0);
    EXPECT_EQ(cog->rateDiffers, 0);

    // Without a tree the merge has no elements to set, and it must return quietly instead of
    // throwing.
    builder.destroyComponents();
    EXPECT_NO_THROW(builder.mergeDevicePGNs(device));
}

TEST(DBBuilderWriteTo, SinkGetsTheWholeImageAtOffsetZero)
{
    DBBuilderTranslate builder(DBTT_KTR_FAST_HEADING);
    RecordingSink sink;
    EXPECT_EQ(builder.writeTo(sink), 0);
    std::vector<std::uint8_t> image;
    // Serialised separately after the write, so the sink's bytes are compared with a second
    // reading of the same image.
    ASSERT_EQ(builder.serialise(0, image), 0);
    EXPECT_EQ(sink.offsets, std::vector<std::uint32_t> { 0 });
    EXPECT_EQ(sink.written, image);

    // The sink's own error code must come back from writeTo() unchanged.
    sink.result = QVN_ERR_EXPORT_FILE;
    EXPECT_EQ(builder.writeTo(sink), QVN_ERR_EXPORT_FILE);
}

} // namespace

} // namespace db_builder_clients_test_cases
