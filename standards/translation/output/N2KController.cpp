#include "standards/translation/output/N2KController.h"

void N2KController_init(N2KController* controller, RepositoryContext* repos, const DBN2KView* section,
    DecodedItemSink* sink, N2KPgnOut out, void* outUser)
{
    controller->pgn = 0;
    controller->repos = repos;
    controller->section = section;
    controller->sink = sink;
    controller->out = out;
    controller->outUser = outUser;
    controller->preSend = nullptr;
    controller->preSendUser = nullptr;
    controller->set = nullptr;
    controller->record = nullptr;
    controller->streamIgnored = 0;
    byteZozInitExternal(&controller->buffer, controller->bytes, kN2KControllerBufferSize);
    Sink_setChannelCallback(sink, kSinkChannelN183, N2KController_streamEvent, controller);
}

int N2KController_sendRecord(N2KController*, const std::uint8_t*, InstanceSet*)
{
    return 0;
}

void N2KController_streamEvent(void*, std::uint32_t, std::uint32_t, const void*) { }
