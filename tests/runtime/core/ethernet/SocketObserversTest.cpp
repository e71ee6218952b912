#include "runtime/core/ethernet/BoostSocketClient.h"
#include "runtime/core/mdns/MulticastSocket_Boost.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace socket_observers_test_cases {

using DeviceLib::BoostSocketClient;
using DeviceLib::IMulticastSocketObserver;
using DeviceLib::ISocketObserver;
using DeviceLib::MulticastSocket_Boost;

namespace {

// Hears both kinds of socket; logs its id and runs an optional action inside the call.
struct Hearer : ISocketObserver, IMulticastSocketObserver {
    Hearer(int id, std::vector<int>& log)
        : id(id)
        , log(log)
    {
    }
    void heard()
    {
        log.push_back(id);
        if (action)
            std::exchange(action, nullptr)();
    }
    void onData(std::string, const void*, std::size_t) override { heard(); }
    void onDatagram(std::string, const void*, std::size_t) override { heard(); }

    int id;
    std::vector<int>& log;
    std::function<void()> action;
};

} // namespace

// The first observer, from inside its call, adds a third (and, where the socket allows it,
// removes itself): the second is still told of this chunk, the third only of the next.
TEST(SocketObservers, AnObserverChangingTheListDuringADeliveryLeavesTheOthersTold)
{
    struct Case {
        const char* name;
        std::function<void(Hearer&, Hearer&, Hearer&, std::function<void()>&)> run;
        std::vector<int> secondDelivery;
    };
    const std::vector<Case> cases {
        { "TCP client",
            [](Hearer& a, Hearer& b, Hearer& c, std::function<void()>& deliver) {
                auto client = std::make_shared<BoostSocketClient>();
                client->addObserver(&a);
                client->addObserver(&b);
                a.action = [client, &a, &c] {
                    client->removeObserver(&a);
                    client->addObserver(&c);
                };
                deliver = [client] { client->notifyData("peer", "x", 1); };
            },
            { 2, 3 } },
        { "multicast socket",
            [](Hearer& a, Hearer& b, Hearer& c, std::function<void()>& deliver) {
                auto socket = std::make_shared<MulticastSocket_Boost>("test");
                socket->addObserver(&a);
                socket->addObserver(&b);
                // The multicast socket has no removal of one observer: the first adds the third.
                a.action = [socket, &c] { socket->addObserver(&c); };
                deliver = [socket] { socket->notifyObservers("sender", "x", 1); };
            },
            { 1, 2, 3 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> log;
        Hearer first(1, log), second(2, log), third(3, log);
        std::function<void()> deliver;
        c.run(first, second, third, deliver);
        deliver();
        EXPECT_EQ(log, (std::vector<int> { 1, 2 }));
        log.clear();
        deliver();
        EXPECT_EQ(log, c.secondDelivery);
    }
}

} // namespace socket_observers_test_cases
