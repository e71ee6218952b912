#pragma once
#include <cstdint>

struct N183Controller;

// The controller's side of the streams of channel 0 (decoded from NMEA 2000): GST and DSC
// (with its DSE) sentences from group messages, VDM or VDO sentences from AIS messages, the
// proprietary "$PUCG" sentence from the proprietary status message.
void N183Stream_event(void* controller, std::uint32_t event, std::uint32_t type, const void* item);

// Parts of writing a record that the streams share with the periodic sentences.
int N183Controller_prepare(N183Controller* c, const std::uint8_t* record, std::uint32_t* sentences);
void N183Controller_beginSentence(N183Controller* c, std::int32_t number);
void N183Controller_send(N183Controller* c);
// Writes the AIS payload built from the stream as VDM or VDO sentences.
int N183Controller_writeAIS(N183Controller* c);
