/*
 * Builds a database tree in memory, writes it out as an image, reads a view from that image and
 * sets up an N183Parser on it. Items the sink reports on its N183 channel reach touch, which reads
 * them and adds them to touched. The constructor's order matters: the image must be complete
 * before the view is read from it.
 */
#pragma once
// A gateway database image whose NMEA 0183 section receives every sentence the tables
// describe, and a parser over it, for the translation engine's fuzz targets.
#include "common/support/ByteZoz.h"
#include "standards/database/DBComponent.h"
#include "standards/database/DBImageFormat.h"
#include "standards/database/DBMemImage.h"
#include "standards/database/DBN183Sentence.h"
#include "standards/database/DBSections.h"
#include "standards/repository/DateTimeTracker.h"
#include "standards/repository/Repository.h"
#include "standards/translation/input/N183Parser.h"

#include <memory>
#include <vector>

struct ReceivingParser {
    std::vector<std::uint8_t> image;
    DBN183View view {};
    RepositoryContext repos {};
    DateTimeTracker tracker {};
    DecodedItemSink sink {};
    N183Parser parser {};
    // Summing into a member gives the reads in touch a result, so they are not dropped as unused.
    std::uint32_t touched = 0;

    ReceivingParser()
    {
        using namespace StandardsLib;
        DBComponent root { "Gateway" };
        auto n183s = std::make_shared<DBN183Sentences>(0, "N183s", nullptr);
        root.addShared(n183s);
        n183s->populate();
        for (const auto& child : n183s->children()) {
            // Children of other types are skipped. rx has to be set before writeEntries runs, or
            // the image could not reflect it.
            if (auto* sentence = dynamic_cast<DBN183Sentence*>(child.get()))
                sentence->rx = 1;
        }
        root.assignFinalIndexes();
        DBMemImage writer;
        writer.setCapacity(kDBFlashSize);
        writer.reset();
        writer.setAlignment(4);
        writer.beginBlock(kDBTypeGateway, false);
        for (const std::uint32_t key : { kDBKeyN183Sentences, kDBKeyN183Fields }) {
            writer.beginBlock(key, false);
            // The same list is written once per key, and the count is known only after writing, so
            // it goes to endBlock.
            const int count = n183s->writeEntries(writer, key);
            writer.endBlock(static_cast<std::uint32_t>(count));
        }
        writer.endBlock(1);
        image.assign(writer.data(), writer.data() + writer.usedSize());
        DBImage_readN183(&view, image.data(), static_cast<std::uint32_t>(image.size()), kDBTypeGateway);
        Repos_init(&repos);
        DateTimeTracker_init(&tracker);
        Sink_init(&sink);
        Sink_setTracker(&sink, &tracker);
        Sink_setChannelCallback(&sink, kSinkChannelN183, &ReceivingParser::touch, this);
        N183Parser_init(&parser, &repos, &view, &sink);
        Repos_setTracker(&repos, &tracker);
    }

    ~ReceivingParser()
    {
        // The parser goes first because it was set up with a pointer to repos.
        N183Parser_free(&parser);
        Repos_free(&repos);
    }

    // The sink's callback holds this and the parser was given addresses of members, so a copy
    // would still refer to the original.
    ReceivingParser(const ReceivingParser&) = delete;
    ReceivingParser& operator=(const ReceivingParser&) = delete;

    // Reads every byte of every item, so an item reaching past its bytes shows as an overflow.
    static void touch(void* user, std::uint32_t event, std::uint32_t, const void* item)
    {
        auto* self = static_cast<ReceivingParser*>(user);
        if (event == SINK_EVENT_BYTES && item != nullptr) {
            const auto* view = static_cast<const ByteZoz*>(item);
            for (std::uint64_t i = 0; i < view->length; ++i)
                self->touched += view->data[i];
        } else if (event == SINK_EVENT_VALUE && item != nullptr) {
            self->touched += static_cast<std::uint32_t>(static_cast<const FieldValue*>(item)->value);
        }
    }
};
