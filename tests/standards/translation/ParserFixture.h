/*
 * Builds a working NMEA 0183 parser in memory, with no gateway file behind it, and offers what it
 * stored and what it emitted to the tests. The constructor fills a sentence tree, serialises it to
 * a binary image, reads that image back as a view and starts the parser over the view, a
 * repository, a time tracker and a sink. Sentences then enter through input(); stored values are
 * read with number() and status(), while streamed items arrive in events through the sink
 * callback. Several members hold or are given pointers to others, so set-up and release follow a
 * fixed order.
 */
#pragma once
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/support/ByteZoz.h"
#include "standards/database/DBComponent.h"
#include "standards/database/DBImageFixture.h"
#include "standards/database/DBN183Sentence.h"
#include "standards/database/DBSections.h"
#include "standards/repository/DateTimeTracker.h"
#include "standards/repository/Repository.h"
#include "standards/translation/convert/DictionaryValue.h"
#include "standards/translation/input/N183Parser.h"

// A gateway database whose NMEA 0183 section receives every sentence the tables describe
// and transmits them all (some may be switched off), a parser over it, and a record of the streams it sends to
// channel 1 of the decoded-item sink.
struct SinkEvent {
    // The event code decides which payload is filled: value for plain and proprietary field
    // values, bytes for byte strings. For other events both stay empty.
    std::uint32_t event;
    std::uint32_t type;
    FieldValue value;
    std::string bytes;
};

class ParserFixture {
public:
    explicit ParserFixture(const std::vector<std::string>& receiveOff = {})
    {
        using namespace StandardsLib;
        root.addShared(n183s);
        n183s->populate();
        for (const auto& child : n183s->children()) {
            auto* sentence = dynamic_cast<DBN183Sentence*>(child.get());
            if (sentence != nullptr)
                sentence->rx = sentence->tx = 1;
        }
        // Runs after the loop that switches everything on, otherwise that loop would undo it.
        // Codes without a matching sentence are skipped.
        for (const std::string& letters : receiveOff) {
            auto* sentence = n183s->findByFormatterCode(static_cast<std::uint32_t>(N183_formatterCode(letters.c_str())));
            if (sentence != nullptr)
                sentence->rx = 0;
        }
        root.assignFinalIndexes();
        TestImage image;
        image.beginBlock(kDBTypeGateway, false);
        image.writeName("Gateway");
        // Both tables are nested in the one gateway block. Each endBlock takes the number of
        // entries written, hence the count inside and 1 for the gateway.
        for (const std::uint32_t key : { kDBKeyN183Sentences, kDBKeyN183Fields }) {
            image.beginBlock(key, false);
            const int count = n183s->writeEntries(image, key);
            image.endBlock(static_cast<std::uint32_t>(count));
        }
        image.endBlock(1);
        // Kept in a member because the view is read from this buffer; a local would be gone when
        // the constructor returns.
        bytes = image.bytes();
        DBImage_readN183(&view, bytes.data(), static_cast<std::uint32_t>(bytes.size()), kDBTypeGateway);
        Repos_init(&repos);
        DateTimeTracker_init(&tracker);
        // The sink gets its tracker and its callback before the parser is given the sink, so
        // nothing emitted from then on is missed.
        Sink_init(&sink);
        Sink_setTracker(&sink, &tracker);
        Sink_setChannelCallback(&sink, kSinkChannelN183, &ParserFixture::record, this);
        initResult = N183Parser_init(&parser, &repos, &view, &sink);
        Repos_setTracker(&repos, &tracker);
    }

    ~ParserFixture()
    {
        // The parser goes first because it was initialised with a pointer to the repository.
        N183Parser_free(&parser);
        Repos_free(&repos);
    }

    ParserFixture(const ParserFixture&) = delete;
    ParserFixture& operator=(const ParserFixture&) = delete;

    int input(const std::string& sentence)
    {
        return N183Parser_processSentence(&parser, sentence.c_str(), static_cast<std::uint32_t>(sentence.size()));
    }

    // The stored value as a plain number in NMEA 2000 units; NaN when nothing usable is stored.
    double number(std::int32_t type, std::uint8_t reference = 0, std::uint8_t instance = 0)
    {
        FieldValue v {};
        if (Repos_fetch(&repos, type, reference, instance, false, &v) != 0 || !FieldValue_isUsable(&v))
            return std::nan("");
        return DictionaryValue_number(&v);
    }

    std::int32_t status(std::int32_t type, std::uint8_t reference = 0, std::uint8_t instance = 0)
    {
        FieldValue v {};
        // The result is ignored because callers want the status of unusable values too. The value
        // starts zeroed, so a fetch that writes nothing reads as status 0.
        Repos_fetch(&repos, type, reference, instance, false, &v);
        return v.status;
    }

    // The numbers and byte strings of the recorded streams, by type (the last one of each).
    const SinkEvent* item(std::uint32_t type) const
    {
        // The returned pointer refers into events, so the next recorded event may invalidate it.
        for (auto it = events.rbegin(); it != events.rend(); ++it) {
            if ((it->event == SINK_EVENT_VALUE || it->event == SINK_EVENT_BYTES) && it->type == type)
                return &*it;
        }
        return nullptr;
    }

    std::size_t count(std::uint32_t event) const
    {
        std::size_t n = 0;
        for (const SinkEvent& e : events)
            n += e.event == event ? 1 : 0;
        return n;
    }

    StandardsLib::DBComponent root { "Gateway" };
    std::shared_ptr<StandardsLib::DBN183Sentences> n183s
        = std::make_shared<StandardsLib::DBN183Sentences>(0, "N183s", nullptr);
    std::vector<std::uint8_t> bytes;
    DBN183View view {};
    RepositoryContext repos {};
    DateTimeTracker tracker {};
    DecodedItemSink sink {};
    N183Parser parser {};
    int initResult = -1;
    std::vector<SinkEvent> events;

private:
    static void record(void* user, std::uint32_t event, std::uint32_t type, const void* item)
    {
        auto* self = static_cast<ParserFixture*>(user);
        SinkEvent e { event, type, {}, {} };
        if ((event == SINK_EVENT_VALUE || event == SINK_EVENT_PROPRIETARY_FIELD) && item != nullptr)
            e.value = *static_cast<const FieldValue*>(item);
        if (event == SINK_EVENT_BYTES && item != nullptr) {
            const auto* view = static_cast<const ByteZoz*>(item);
            // Copied by length, so zero bytes inside the data are kept and the record does not
            // depend on the sender's buffer.
            e.bytes.assign(reinterpret_cast<const char*>(view->data), view->length);
        }
        self->events.push_back(e);
    }
};

// The sentence with its checksum appended.
inline std::string withChecksum(const std::string& body)
{
    std::uint8_t sum = 0;
    // Starts at 1 because the leading '$' or '!' is not part of the checksum. For "$AB" it is 0x41
    // ^ 0x42 = 0x03, giving "$AB*03". The body must not carry a checksum already.
    for (std::size_t i = 1; i < body.size(); ++i)
        sum ^= static_cast<std::uint8_t>(body[i]);
    static const char* const kHex = "0123456789ABCDEF";
    return body + '*' + kHex[sum >> 4] + kHex[sum & 15];
}

inline double plainNumber(const FieldValue& v)
{
    return FieldValue_isUsable(&v) ? DictionaryValue_number(&v) : std::nan("");
}
