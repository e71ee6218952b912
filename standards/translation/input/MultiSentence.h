#pragma once
#include <cstdint>

struct N183Parser;

// The order check of multi-sentence messages (total, sentence number and, when the record
// has one, sequential message id in fields 0 to 2). Two messages may be assembled at once; a
// third takes one of their slots in turn. A message of other sentences is known by its
// sentence; an AIS encapsulation message by its sentence, channel and sequential id, and one
// in a single sentence takes no slot.

// Before the sentence's fields are parsed: 0 when the sentence may be parsed, else
// QVN_ERR_TR_NO_RECORD, QVN_ERR_TR_SEQUENCE or QVN_ERR_TR_SEQUENCE_ID (the message is dropped).
int MultiSentence_check(N183Parser* parser);
// After the fields: a sentence parsed without error moves its message on (and completes it
// with its last sentence); a failed one leaves the message expecting it, so its followers fail.
void MultiSentence_done(N183Parser* parser, bool parsed);
// Tuples stored by the earlier sentences of the current message.
std::uint8_t MultiSentence_earlierTuples(const N183Parser* parser);
std::uint32_t MultiSentence_serial(const N183Parser* parser);
