#pragma once
#include "runtime/protocol/framing/bdtp/BDTPDeserialiser.h"
#include "runtime/protocol/framing/n183/N183Deserialiser.h"
#include "runtime/protocol/framing/IDeserialiserObserver.h"
#include "runtime/support/GatewayPgnLists.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

// A gateway on the far end of a serial link (a pty): it answers the BST requests of the main
// application from a table of replies, keeps the few settings that requests change (operating
// mode, port baud rate, P-code flags, PGN enable lists), streams NMEA 2000 traffic as 0x93
// messages and reports its system status once a second. What it received is kept for tests to
// look at. A gateway whose serial port speaks NMEA 0183 takes BST requests only inside the
// proprietary BST sentence and answers (and reports) the same way.
class GatewaySimulator : private CommonLib::IDeserialiserObserver {
public:
    using Bytes = std::vector<std::uint8_t>;

    // How the gateway speaks on its serial port: BST messages in BDTP frames, or NMEA 0183
    // sentences (BDTP frames then go unanswered).
    enum class Mode { Bst, Nmea0183 };

    // One answer to a request: the response message id, its sequence and payload.
    struct Reply {
        std::uint16_t messageId;
        Bytes payload;
        std::int32_t error = 0;
        std::uint8_t sequence = 1;
    };

    // The identity the default replies give.
    struct Identity {
        std::uint16_t modelId = 27; // an NMEA 2000 gateway
        std::uint32_t serialId = 1234567;
        std::uint16_t operatingMode = 1;
        std::uint64_t canName = 0xC032870022212345ull; // the maker's code 273, class 25, function 135
        std::uint8_t sourceAddress = 35;
        std::uint16_t productCode = 1234;
        std::string modelIdText = "Gateway simulator";
        std::string softwareVersion = "1.000";
        std::string modelVersion = "Simulated gateway";
        std::string serialCode = "1234567";
        std::uint16_t subModelId = 1;
        // Installation descriptions 1 and 2; a set request replaces them.
        std::string installation1 = "Installed at the helm";
        std::string installation2;
    };

    // Opens the far end of the link; start() begins answering.
    explicit GatewaySimulator(const std::string& farPath);
    GatewaySimulator(const std::string& farPath, Identity identity);
    ~GatewaySimulator() override;
    GatewaySimulator(const GatewaySimulator&) = delete;
    GatewaySimulator& operator=(const GatewaySimulator&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    // start answers again with the lead on this unit (a lead moved away is back).
    void start();
    void stop();

    // Two units opened on one link, as one USB lead between the host and either of them: the lead
    // moves to next just before a request of the kind (BST id x 256 + BEM id as sent; 0: any)
    // reaches this unit, the first after one of the kind after was taken (0: from now on). That
    // request and every one after it go to next, which starts in this unit's place: no request
    // is lost and none is answered twice. This unit hears and says nothing more until it is
    // started again. next must be opened on the same link and not be started.
    // The unit the lead went to may move it on in turn, back to this unit too, which then answers
    // again as it was.
    void moveLeadBefore(std::uint16_t requestId, GatewaySimulator& next, std::uint16_t after = 0);
    // The same just before the nth request (from now on) that match picks out.
    using RequestMatch = std::function<bool(const Bytes& request)>;
    void moveLeadBeforeThe(int nth, RequestMatch match, GatewaySimulator& next);
    // Picks out the requests of the kind (BST id x 256 + BEM id) carried to the device at the bus
    // address in the maker's PGN.
    static RequestMatch carriedTo(std::uint8_t address, std::uint16_t requestId);
    // The requests that match go unanswered (none: each is answered again).
    void setUnanswered(RequestMatch match);
    bool leadMoved() const;
    // Two units on one line, both answering the host: from the first request of the kind (0: any)
    // on, each request this unit takes reaches other too, which answers it once this unit has
    // answered. other must be opened on the same link and not be started.
    void alsoAnsweredBy(GatewaySimulator& other, std::uint16_t fromRequest = 0);
    void setMode(Mode mode) { m_mode.store(mode); }

    // Replaces the answers to a request id (BST id 0xA1 x 256 + BEM id); no replies: the default
    // answers again.
    void setReplies(std::uint16_t requestId, std::vector<Reply> replies);
    // While set, requests of the id go unanswered.
    void setSilent(std::uint16_t requestId, bool silent);

    // Sends bytes as they are / one BST message in the form of the current mode (a BDTP frame,
    // or the proprietary BST sentence).
    void sendRaw(const Bytes& bytes);
    void sendMessage(const Bytes& message);
    // Sends each NMEA 2000 message as a 0x93 message in its own frame (or sentence).
    struct N2kMessage {
        std::uint32_t pgn;
        std::uint8_t priority;
        std::uint8_t source;
        std::uint8_t destination;
        Bytes data;
    };
    void streamN2k(const std::vector<N2kMessage>& messages);

    // The devices on the bus behind the gateway: gets each NMEA 2000 message the host sends
    // (source: the gateway's address) and returns their answers, which are forwarded to the host.
    using BusResponder = std::function<std::vector<N2kMessage>(const N2kMessage& sent)>;
    void setBusResponder(BusResponder responder);
    // The bus just after a lead moved to this gateway: the first question for the address claim
    // at the address is answered by the claim of NAME stale (still on its way from the bus the
    // lead left), and the nth request of the kind (BST id x 256 + BEM id) carried to the address
    // in the maker's PGN is answered after the claims of the NAMEs given, in their order. The bus
    // responder in place answers everything else.
    void claimAfterAStaleAnswer(
        std::uint8_t address, std::uint64_t stale, std::uint16_t requestId, int nth, std::vector<std::uint64_t> names);
    static N2kMessage addressClaim(std::uint64_t name, std::uint8_t address);

    // Takes requests before the reply table and the default answers (a bootloader standing in
    // for the main application): true when it handled the request. Runs on the simulator's thread.
    using RequestHandler = std::function<bool(const Bytes& request)>;
    void setRequestHandler(RequestHandler handler);
    // Runs on the simulator's thread between reads, at least every 50 ms (a bootloader's clock).
    // Both setters wait for a call of the old handler under way: it is not called once they
    // return.
    using TickHandler = std::function<void()>;
    void setTickHandler(TickHandler handler);

    // The BST messages received (unframed or unwrapped), oldest first.
    std::vector<Bytes> requests() const;
    // Every byte received, framing and all.
    Bytes rawReceived() const;
    // Waits until at least count bytes were received, or the limit passed.
    bool waitForBytes(std::size_t count, int limitMs = 5000) const;
    bool waitForRequests(std::size_t count, int limitMs = 5000) const;

    std::uint16_t operatingMode() const { return m_identity.operatingMode; }
    // The identity its application answers with (on the simulator's thread, once started).
    const Identity& identity() const { return m_identity; }
    // Port 1's baud rates (in use now, kept for the next start) and the P-code enable of each
    // port: in use now (what a get reports), and kept for the next start, where a session-only
    // enable (2) is not kept.
    std::uint32_t portBaudRate() const;
    std::uint32_t storedBaudRate() const;
    Bytes portPCodes() const;
    Bytes storedPortPCodes() const;
    // The P-code enable a port keeps, as a gateway set up elsewhere holds it when it starts.
    void keepPortPCode(std::size_t port, std::uint8_t enable);
    // The enable a port uses until the next start, as another program's link may have left it.
    void usePortPCode(std::size_t port, std::uint8_t enable);

    // The main application starts again, as after a firmware update: from now on its product
    // information reports the software version given, and it announces itself with its
    // start-up status (0xA0F0, firmwareVersion in thousandths) every 200 ms until the host
    // speaks to it (a main-application or ProgramDB request), as a device that restarted in
    // the middle of a host's work keeps doing until it is heard. Its ports' P-code enables are
    // again those kept for the next start.
    void restartMainApplication(const std::string& softwareVersion, std::uint16_t firmwareVersion);
    // With false, its restarts (and resumes) announce nothing: a device whose start-up status is
    // lost on the way.
    void setAnnouncesStartup(bool announces);
    bool isAnnouncingStartup() const;
    int startupAnnouncements() const;

    // While its main application runs, the gateway reports its system status (0xA0F2) at this
    // pace, as a gateway does: the host's link watch takes the reports for the gateway's signs
    // of life. A report gives the load of the bus (the CAN frames of the NMEA 2000 messages
    // streamed since the last report, of what a full bus carries), no CAN errors, and the
    // operating mode. A period of 0 stops them, for a test that reads every byte the gateway
    // sends; a new period counts from the last report.
    static constexpr std::chrono::milliseconds kStatusPeriod { 1000 };
    static constexpr unsigned kFullBusFramesPerSecond = 1900;
    void setStatusPeriod(std::chrono::milliseconds period);
    std::chrono::milliseconds statusPeriod() const;
    // Its bootloader has taken over (the host connected to it): the main application, and its
    // reports, stop until restartMainApplication or resumeMainApplication.
    void leaveMainApplication();
    bool mainApplicationRuns() const;
    // The main application starts again as it was (its bootloader, left alone by the host, gave
    // up waiting): it announces itself once, with the firmware version it runs, and reports
    // its status again. Its ports' P-code enables are those kept for the next start.
    void resumeMainApplication();
    // The CAN frames an NMEA 2000 message of that many data bytes takes on the bus: one up to 8
    // bytes, else a fast packet of 6 bytes in its first frame and 7 in each further one.
    static unsigned canFrames(std::size_t dataBytes);

    // The PGNs the gateway supports and the ones it receives and transmits now.
    GatewayPgnLists& pgnLists() { return m_pgnLists; }

    // Another unit of the identity's model and firmware, serial 3000000000, its NAME carrying that
    // serial's unique number: what a lead moved to another unit finds.
    static Identity anotherUnit(Identity identity);

    // The forms the simulator builds, for tests that check what a host makes of them.
    static Bytes response(const Identity& identity, const Reply& reply);
    // The payloads of a CAN configuration answer (a gateway at that address with that NAME) and
    // of an answer with a text (an installation description: length + 2, encoding, characters).
    static Bytes canConfigPayload(std::uint8_t address, std::uint64_t name);
    static Bytes textPayload(const std::string& text);
    static Bytes n2kReceived(const N2kMessage& message, std::uint32_t timeStamp);
    static Bytes frame(const Bytes& message);
    // The proprietary BST sentence carrying the message, checksum and line end included.
    static Bytes sentence(const Bytes& message);

private:
    // Finds the sentences of an NMEA 0183 port and takes the requests out of the BST ones.
    class SentenceReader : public CommonLib::IDeserialiserObserver {
    public:
        explicit SentenceReader(GatewaySimulator& gateway)
            : m_gateway(gateway)
        {
        }
        void onDeserialiseError(int) override { }
        void onMessage(ByteZoz* container, std::uint8_t kind, bool kindGiven) override;
        void onRaw(const ByteZoz*) override { }

    private:
        GatewaySimulator& m_gateway;
    };

    void run();
    // On the simulator's thread between reads: takes a restart and sends a start-up status due,
    // and a system status.
    void announceIfDue();
    void reportStatusIfDue();
    void tick();
    void received(const Bytes& request);
    // The lead came to this unit: it answers again, whoever had it before.
    void leadArrives();
    void answer(const Bytes& request);
    // The request handler took the request.
    bool handledElsewhere(const Bytes& request);
    void answerOnBus(const Bytes& request);
    std::vector<Reply> defaultReplies(std::uint16_t requestId, const Bytes& payload);

    void onDeserialiseError(int) override { }
    void onMessage(ByteZoz* message, std::uint8_t kind, bool kindGiven) override;
    void onRaw(const ByteZoz*) override { }

    int m_fd = -1;
    int m_wake[2] = { -1, -1 };
    Identity m_identity; // touched on the simulator's thread only, once started
    std::atomic<Mode> m_mode { Mode::Bst };
    std::thread m_thread;
    std::atomic<bool> m_readingEnded { false }; // its thread reads no more: the lead went elsewhere
    std::mutex m_writeMutex;
    CommonLib::BDTPDeserialiser m_deserialiser;
    CommonLib::N183Deserialiser m_sentenceDeserialiser;
    SentenceReader m_sentenceReader { *this };

    std::mutex m_handlerMutex; // held while a handler runs, and to change one
    RequestHandler m_requestHandler;
    TickHandler m_tickHandler;

    mutable std::mutex m_mutex; // guards what follows
    mutable std::condition_variable m_changed;
    std::map<std::uint16_t, std::vector<Reply>> m_replies;
    std::set<std::uint16_t> m_silent;
    RequestMatch m_unanswered;
    GatewaySimulator* m_moveTo = nullptr; // armed by moveLeadBefore until the lead moves
    RequestMatch m_moveMatch;
    int m_moveCountdown = 0; // matching requests still to come before the lead moves
    GatewaySimulator* m_movedTo = nullptr; // the unit the lead went to
    GatewaySimulator* m_alsoAnswering = nullptr; // armed by alsoAnsweredBy
    std::uint16_t m_alsoFrom = 0; // 0 once the request it waits for was taken
    BusResponder m_busResponder;
    std::vector<Bytes> m_requests;
    Bytes m_raw;
    std::uint32_t m_portBaud = 115200;
    std::uint32_t m_storedBaud = 115200;
    Bytes m_pCodes { 1, 0 };
    Bytes m_storedPCodes { 1, 0 };
    std::optional<std::string> m_restartVersion;
    bool m_announcing = false;
    bool m_announceOnce = false;
    bool m_announcesStartup = true;
    std::uint16_t m_announcedVersion = 0;
    std::chrono::steady_clock::time_point m_nextAnnouncement;
    int m_announcements = 0;
    bool m_mainApplicationRuns = true;
    std::chrono::milliseconds m_statusPeriod { kStatusPeriod };
    std::chrono::steady_clock::time_point m_lastStatus;

    std::atomic<std::uint64_t> m_busFrames { 0 }; // streamed since the last status report
    GatewayPgnLists m_pgnLists;
};
