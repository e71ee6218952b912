#pragma once
// A translation engine over a builder-made gateway database, with the PGNs and sentences it
// produces collected, and values stored into its "n183" repository as sentence input would.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GatewayDatabase.h"
#include "standards/repository/Repository.h"
#include "standards/translation/engine/TranslationEngine.h"

namespace trtest {

struct ProducedPgn {
    std::uint32_t pgn;
    std::uint8_t priority;
    std::vector<std::uint8_t> data;
};

class EngineBench {
public:
    explicit EngineBench(std::unique_ptr<StandardsLib::DBAccess> access)
        : db(std::move(access))
        , engine(std::make_unique<TranslationEngine>())
    {
        initResult = TranslationEngine_init(
            engine.get(), db->n183Section(), db->n2kSection(), &onSentence, this, &onPgn, this);
    }
    explicit EngineBench(const std::vector<gatewaydb::N2KSetting>& settings = {},
        std::uint32_t product = StandardsLib::DBTT_KTR_STANDARD)
        : EngineBench(gatewaydb::access(settings, product))
    {
    }
    ~EngineBench() { TranslationEngine_free(engine.get()); }

    // A plain number in the type's own unit, as sentence input stores it (group 0).
    void store(std::int32_t type, std::uint8_t reference, std::uint8_t instance, double number)
    {
        FieldValue v {};
        repositoryScaleValue(&v, type, number);
        Repos_store(&engine->n183, static_cast<std::uint32_t>(type), reference, instance, &v, 0);
        Repos_commitShadow(&engine->n183, type);
    }

    // Steps the PGN scheduler until a pass ends (every due or forced PGN once per emission).
    void runPgnPass(bool force)
    {
        engine->n2kScheduler.force = force ? 1 : 0;
        for (int guard = 0; guard < 10000 && !N2KScheduler_step(&engine->n2kScheduler); ++guard) { }
    }

    std::vector<ProducedPgn> pgnsOf(std::uint32_t pgn) const
    {
        std::vector<ProducedPgn> out;
        for (const ProducedPgn& p : pgns)
            if (p.pgn == pgn)
                out.push_back(p);
        return out;
    }

    std::unique_ptr<StandardsLib::DBAccess> db;
    std::unique_ptr<TranslationEngine> engine;
    int initResult = 0;
    std::vector<ProducedPgn> pgns;
    int sentences = 0;

private:
    static void onPgn(void* user, N2KController* c)
    {
        auto* self = static_cast<EngineBench*>(user);
        self->pgns.push_back({ c->pgn, c->priority,
            std::vector<std::uint8_t>(c->bytes, c->bytes + c->buffer.length) });
    }
    static void onSentence(void* user, N183Controller*) { ++static_cast<EngineBench*>(user)->sentences; }
};

} // namespace trtest
