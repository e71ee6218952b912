#pragma once
#include "common/support/ByteZoz.h"
#include "model/messages/N2KMsgRecord.h"

// Received NMEA 2000 forms of BST messages turned into a frame record. Every decoder checks the
// form's lengths against the bytes that actually arrived before it copies anything: QVN_ERR_N2K_FORM_LENGTH when
// they disagree (the record is then partly filled and must not be used).
//
// 0x92 and 0x94: id, store length, priority, PGN (24), destination, [0x92: source], data length,
//   data. 0x96 is 0x94 with at most 8 data bytes. Neither carries a time stamp, and 0x94 and
//   0x96 no source (255).
// 0x93: id, store length, priority, PGN (24), destination, source, time (32), data length, data.
// 0x95 CAN frame and 0xD0 extended message: see BstN2KFormAccessors.h.

int decodeN2k93(const ByteZoz* message, N2KMsg_s* frame);
int decodeN2k94(const ByteZoz* message, N2KMsg_s* frame);
int decodeCanFrame95(const ByteZoz* message, N2KMsg_s* frame);
int decodeN2k96(const ByteZoz* message, N2KMsg_s* frame);
int decodeN2kD0(const ByteZoz* message, N2KMsg_s* frame);

// By BST id: 0x92 here, 0x93 to 0x96 and 0xD0 by the decoders above. The time stamp is the one
// the form carries (0x93, 0xD0), else the buffer's stamp. Any other id, or no bytes, sets the
// frame's length to 0 and gives QVN_ERR_N2K_NOT_N2K_FORM; QVN_ERR_NO_OBJECT without message or frame.
int bst_decodeN2KMessage(const ByteZoz* message, N2KMsg_s* frame);
