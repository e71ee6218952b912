/*
 * Pins down how a text set on one client reaches the reflectors attached to it, using a small list
 * client and a journaling reflector that is itself a client. Setting a text calls refresh on the
 * attached reflectors in order; a reflector reads the text back from its client and sets its own,
 * which carries the change further down. The tests also cover status and revalidation, rollback
 * when a reflector throws, and detaching on destruction. The last ones check display widths,
 * visibility, the client list and the progress client.
 */
#include "standards/database/ui/SelectProgress.h"
#include "standards/database/ui/UiClientBase.h"
#include "standards/database/ui/UiClients.h"
#include "standards/database/ui/UiReflect.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace ui_client_test_cases {

using namespace QuorKitLib;

namespace {

// A list of item texts with a name; it validates itself as no client of the system does, so
// that the tests see revalidation happen.
class Client : public UiClientConcreteBase {
public:
    explicit Client(std::string name, std::vector<std::string> items = {}, IUiClient* parent = nullptr)
        : UiClientConcreteBase(parent)
        , name_(std::move(name))
        , items_(std::move(items))
    {
    }
    std::uint64_t itemCount() const override { return items_.size(); }
    std::string itemText(std::uint64_t i) const override { return i < items_.size() ? items_[i] : ""; }
    std::string name() const override { return name_; }
    void revalidate() override
    {
        // Counted on the object whose revalidate runs, so a parent's counter shows that a child's
        // change was passed up to it.
        ++revalidations;
        UiClientConcreteBase::revalidate();
    }
    int revalidations = 0;

private:
    std::string name_;
    std::vector<std::string> items_;
};

// Writes into a shared journal what it saw, and sets a text of its own (so that a change
// travels on), or throws when told to.
class Follower : public Client, public UiReflect {
public:
    Follower(std::string name, std::vector<std::string>& journal)
        : Client(std::move(name))
        , journal_(journal)
    {
    }
    void refresh(std::size_t index) override
    {
        // The text is pulled from the attached client, so that client must already hold the new
        // text when it calls refresh.
        const std::string seen = attachedClient() != nullptr ? attachedClient()->getText() : "?";
        journal_.push_back(name() + "@" + std::to_string(index) + ":" + seen);
        // The entry is journaled before the throw and the own text is set after it, so a refusal
        // leaves a trace while this follower keeps its previous text.
        if (throwOn == seen)
            throw std::runtime_error("refused " + seen);
        setText(seen + "'", false);
    }
    std::string throwOn;

private:
    // Held by reference: the journal must outlive its followers, so the tests declare it first.
    std::vector<std::string>& journal_;
};

TEST(UiClient, AnEmptyTextChangesNothingAndAFilledOneRefreshesEveryReflectorInOrder)
{
    std::vector<std::string> journal;
    Client source("source");
    Follower first("first", journal);
    Follower second("second", journal);
    source.addReflector(&first);
    source.addReflector(&second);
    source.addReflector(&first); // once only
    EXPECT_EQ(source.reflectors().size(), 2u);

    // A nonzero status makes a revalidation visible, since one without a parent would reset it to
    // 0.
    source.setStatus(2);
    for (const bool revalidate : { false, true }) {
        source.setText("", revalidate);
        EXPECT_EQ(source.getText(), "");
        EXPECT_EQ(source.getStatus(), 2);
        EXPECT_TRUE(journal.empty());
    }
    source.setText("a", false);
    EXPECT_EQ(journal, (std::vector<std::string> { "first@0:a", "second@1:a" }));
    EXPECT_EQ(source.getStatus(), 2) << "no revalidation asked";
    EXPECT_EQ(source.revalidations, 0);

    // Without a parent a revalidation clears the status; the previous one is kept.
    source.setText("b", true);
    EXPECT_EQ(source.getStatus(), 0);
    EXPECT_EQ(source.previousStatus(), 2);
    EXPECT_TRUE(source.statusChanged());
    // The status was already 0 after "b", so this revalidation goes from 0 to 0 and counts as no
    // change.
    source.setText("c", true);
    EXPECT_FALSE(source.statusChanged());
}

TEST(UiClient, AChangeTravelsDepthFirstAndAChildRevalidatesThroughItsParent)
{
    std::vector<std::string> journal;
    Client source("source");
    Follower middle("middle", journal);
    Follower leaf("leaf", journal);
    Follower last("last", journal);
    source.addReflector(&middle);
    middle.addReflector(&leaf);
    source.addReflector(&last);
    source.setText("x", false);
    // The index is the position in the direct client's own list: leaf is 0 under middle, and last
    // is 1 under source. Middle sets "x'" inside its refresh, so leaf is reached before last.
    EXPECT_EQ(journal, (std::vector<std::string> { "middle@0:x", "leaf@0:x'", "last@1:x" }));

    Client parent("parent");
    Client child("child", {}, &parent);
    child.setStatus(3);
    child.setText("y", true);
    EXPECT_EQ(parent.revalidations, 1);
    EXPECT_EQ(child.getStatus(), 3) << "the parent's validation decides";
    EXPECT_EQ(child.parent(), &parent);
}

TEST(UiClient, AReflectorThatThrowsLeavesTheOldTextAndEveryReflectorWithIt)
{
    std::vector<std::string> journal;
    Client source("source");
    Follower first("first", journal);
    Follower refusing("refusing", journal);
    Follower after("after", journal);
    source.addReflector(&first);
    source.addReflector(&refusing);
    source.addReflector(&after);
    source.setText("good", false);
    refusing.throwOn = "bad";
    journal.clear();

    EXPECT_THROW(source.setText("bad", true), std::runtime_error);
    EXPECT_EQ(source.getText(), "good");
    EXPECT_EQ(first.getText(), "good'") << "refreshed again with the text that stayed";
    EXPECT_EQ(refusing.getText(), "good'");
    EXPECT_EQ(after.getText(), "good'") << "never told of the refused text";
    // First takes "bad", refusing throws, and first alone is refreshed again with "good". Refusing
    // needs no second refresh because its text never changed, and after was not reached.
    EXPECT_EQ(journal, (std::vector<std::string> { "first@0:bad", "refusing@1:bad", "first@0:good" }));
}

TEST(UiClient, ReflectorsAndClientsLeaveEachOtherWhicheverGoesFirst)
{
    std::vector<std::string> journal;
    // Held by pointer so that each side can be destroyed in the middle of the test.
    auto client = std::make_unique<Client>("client");
    auto gone = std::make_unique<Follower>("gone", journal);
    Follower kept("kept", journal);
    client->addReflector(gone.get());
    client->addReflector(&kept);
    gone.reset();
    EXPECT_EQ(client->reflectors().size(), 1u);
    client->setText("z", false);
    // With the first reflector gone, kept moves up from index 1 to 0.
    EXPECT_EQ(journal, (std::vector<std::string> { "kept@0:z" }));
    client.reset();
    EXPECT_EQ(kept.attachedClient(), nullptr);

    Client other("other");
    other.addReflector(&kept);
    other.removeReflector(&kept);
    EXPECT_TRUE(other.reflectors().empty());
    EXPECT_EQ(kept.attachedClient(), nullptr);
}

TEST(UiClient, WidthVisibilityAndTheClientList)
{
    Client empty("empty");
    // The width never drops to 0 here, even with no items.
    EXPECT_EQ(empty.maxTextLength(), 1u);
    EXPECT_FALSE(empty.isVisible()) << "nothing to show";
    Client listed("listed", { "ab", "abcd", "a" });
    EXPECT_EQ(listed.maxTextLength(), 4u);
    EXPECT_TRUE(listed.isVisible());
    listed.setVisible(false);
    EXPECT_FALSE(listed.isVisible());

    UiClients clients;
    clients.add(&listed);
    // Null and a client already in the list are both ignored, which leaves one entry.
    clients.add(nullptr);
    clients.add(&listed);
    ASSERT_EQ(clients.size(), 1u);
    EXPECT_EQ(clients.at(0), &listed);
    try {
        clients.at(1);
        FAIL() << "read beyond the list";
    } catch (const std::out_of_range& error) {
        // The message is compared exactly, so changing its wording breaks this test.
        EXPECT_STREQ(error.what(), "invalid vector subscript");
    }
}

TEST(SelectProgress, ShowsItsInitialValueBetweenItsBounds)
{
    SelectProgress progress("Load", 3, 0, 200);
    EXPECT_EQ(progress.getText(), "3");
    EXPECT_EQ(progress.kind(), 4);
    EXPECT_EQ(progress.minimum(), 0);
    EXPECT_EQ(progress.maximum(), 200);
    EXPECT_EQ(progress.itemCount(), 1u);
    EXPECT_EQ(progress.itemText(0), "");
    // The single item's text is empty, so the width is again the minimum of 1; the value shows
    // only in the client's text.
    EXPECT_EQ(progress.maxTextLength(), 1u);
    EXPECT_EQ(progress.name(), "Load");
    EXPECT_TRUE(progress.isVisible());
}

} // namespace

} // namespace ui_client_test_cases
