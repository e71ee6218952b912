// A KVR-1 whose firmware the catalogue does not hold gets the file the user chose, sent by the
// KVR file sender once the file has shown that it is made for the device: put
// "api/FirmwarePatch" with the file's path, against a KVR-1 gateway simulator.
#include "app/firmware/quop/QuopFixture.h"
#include "app/maintenance/support/KvrPeer.h"
#include "app/maintenance/support/LiveRig.h"
#include "app/maintenance/support/RunWatcher.h"
#include "common/errors/QVNErrorCode.h"

namespace file_send_route_test_cases {

// Sends a user's file through the "api/FirmwarePatch" route and checks that a fitting one arrives
// whole, while others are turned away with nothing sent. kvrFile gives the header that fits, and
// the fixture makes the gateway report the same model, 59, and puts a KvrPeer on it to record what
// arrives. Refusals come back as error replies, whereas an accepted run reports to the watcher.
quopfixture::Header kvrFile()
{
    return quopfixture::Header().withModels("<model_id>59</model_id>").withPlatform("xVR-1-ISO");
}

class FileSendRoute : public LiveRig {
protected:
    GatewaySimulator::Identity gatewayIdentity() const override
    {
        GatewaySimulator::Identity identity = LiveRig::gatewayIdentity();
        identity.modelId = 59;
        return identity;
    }
    void prepareGateway() override { peer = std::make_unique<KvrPeer>(*gateway); }
    void SetUp() override
    {
        LiveRig::SetUp();
        // A skip or fatal failure in LiveRig::SetUp returns only from that function, so it has to
        // be checked here before the handler is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        handler->setFsmObserver("FirmwarePatch", &watcher);
        handler->addObserver("FirmwarePatch", &replies);
    }
    void TearDown() override
    {
        // The watcher and replies belong to this class and are destroyed before the members of
        // LiveRig, so the handler must let go of them first.
        if (handler->hasController("FirmwarePatch")) {
            handler->setFsmObserver("FirmwarePatch", nullptr);
            handler->removeObserver("FirmwarePatch", &replies);
        }
        // The simulator's thread calls into the peer: it stops before the peer goes.
        if (gateway)
            gateway->stop();
        peer.reset();
        LiveRig::TearDown();
    }
    // The version, 3000, matches the one the tests write into their files, and the chosen file's
    // path goes last.
    void send(const std::string& path)
    {
        std::string body;
        handler->dispatch(
            "api/FirmwarePatch", "put", body, { std::to_string(identity.canName), "3000", "0", "pack", path });
    }

    std::unique_ptr<KvrPeer> peer;
    RunWatcher watcher;
    RecordingAppDataObserver replies;
};

TEST_F(FileSendRoute, AFileMadeForTheDeviceIsSentWhole)
{
    const std::string path = folder.path() + "/kvr-3000.quop";
    quopfixture::writeProductFirmware(path, 3000, kvrFile());
    send(path);
    ASSERT_EQ(watcher.waitForComplete(), 0);
    EXPECT_TRUE(replies.taken(replies.errors).empty());
    EXPECT_EQ(peer->file(), quopfixture::readBytes(path));
    EXPECT_EQ(peer->startName(), "kvr-3000.quop");
    EXPECT_FALSE(watcher.named("OnProgress").empty());
}

TEST_F(FileSendRoute, AFileThatDoesNotFitTheDeviceIsRefusedBeforeAnythingIsSent)
{
    // Each case spoils one thing only, so a refusal can be traced to that check.
    struct Case {
        const char* name;
        quopfixture::Header header;
        bool damage;
    } cases[] = {
        { "damaged", kvrFile(), true },
        { "another model", quopfixture::Header().withModels("<model_id>7</model_id>").withPlatform("xVR-1-ISO"), false },
        { "another platform", quopfixture::Header().withModels("<model_id>59</model_id>"), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.path() + "/" + c.name + ".quop";
        quopfixture::writeProductFirmware(path, 3000, c.header);
        if (c.damage) {
            auto bytes = quopfixture::readBytes(path);
            // Flipping one bit always changes the byte and keeps the file's size, so only its
            // content is wrong.
            bytes[bytes.size() / 2] ^= 0x01;
            quopfixture::writeBytes(path, bytes);
        }
        const std::size_t before = replies.taken(replies.errors).size();
        send(path);
        // Read straight after the dispatch without waiting: the refusal must be there when the
        // call returns, and exactly once.
        ASSERT_EQ(replies.taken(replies.errors).size(), before + 1);
        EXPECT_EQ(parseJson(replies.taken(replies.errors).back()).get<std::string>("error_caption"), "Programming error");
    }
    send(folder.path() + "/missing.quop");
    // Three refused cases and the missing file make four.
    EXPECT_EQ(replies.taken(replies.errors).size(), 4u);
    EXPECT_EQ(peer->startName(), "");
    EXPECT_TRUE(peer->blockOffsets().empty());
    EXPECT_TRUE(watcher.events().empty());
}

} // namespace file_send_route_test_cases
