#pragma once
#include "model/messages/N2KMsgRecord.h"

struct ByteZoz;

// A received BST message of the NMEA 2000 family as a frame record, chosen by its BST id:
// 0x92 and 0x93 (NMEA 2000 message received, 0x93 with the gateway's time stamp), 0x94 and
// 0x96 (message to send, no source: 255), 0x95 (CAN frame) and 0xD0 (extended message). The
// timestamp is the one the form carries (0x93, 0xD0), else the buffer's stamp.
// 0 on success; -1097 when the form's lengths disagree (or claim more data than the message
// holds); -1099 for any other id, with the frame length set to 0. A failed frame must not be
// used.
int bst_decodeN2KMessage(const ByteZoz* message, N2KMsg_s* frame);
