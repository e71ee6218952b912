#pragma once
#include <cstdint>

#include "common/support/ByteZoz.h"
#include "standards/database/DBImageReader.h"
#include "standards/translation/decoder/DecodedItemSink.h"
#include "standards/translation/output/N2KHeldStream.h"

struct RepositoryContext;
struct InstanceSet;
struct N2KController;

// Called with the controller once a PGN is built; the PGN is read from its fields.
using N2KPgnOut = void (*)(void* user, N2KController* controller);
// May veto a periodic PGN before it is built: false skips it.
using N2KPreSendHook = bool (*)(void* user, const std::uint8_t* record);

inline constexpr std::uint32_t kN2KControllerBufferSize = 224;

// Builds NMEA 2000 PGNs from the "n183" repository and from the streams of channel 1.
struct N2KController {
    std::uint32_t pgn; // being built; 0 none
    std::uint8_t source;
    std::uint8_t destination;
    std::uint8_t priority;
    std::uint8_t bytes[kN2KControllerBufferSize];
    ByteZoz buffer; // over bytes
    RepositoryContext* repos;
    const DBN2KView* section;
    DecodedItemSink* sink;
    N2KPgnOut out;
    void* outUser;
    N2KPreSendHook preSend;
    void* preSendUser;
    InstanceSet* set; // of the periodic PGN being built; null for stream PGNs
    const std::uint8_t* record; // being built
    std::uint8_t streamIgnored; // the open stream's PGN is disabled or unknown
    N2KHeldStream held; // items of a stream PGN laid out when it ends
    std::uint32_t slotSizeAt; // bit position of the AIS binary data size written; 0xFFFFFFFF none
};

void N2KController_init(N2KController* controller, RepositoryContext* repos, const DBN2KView* section,
    DecodedItemSink* sink, N2KPgnOut out, void* outUser);
// Builds one PGN of the record for the current emission of the set and sends it. 0, or
// QVN_ERR_TR_MISSING, QVN_ERR_TR_PGN_NOT_BUILT or QVN_ERR_TR_PGN_TOO_LONG (nothing sent).
int N2KController_sendRecord(N2KController* controller, const std::uint8_t* record, InstanceSet* set);
// The stream callback of channel 1 (user is the controller).
void N2KController_streamEvent(void* user, std::uint32_t event, std::uint32_t type, const void* item);
