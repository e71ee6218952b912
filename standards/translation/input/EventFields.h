#pragma once
#include <cstdint>

struct N183Parser;

// Pushes one field of an event sentence (GST, DSC, DSE) into the stream the parser opened:
// numbers as value items, addresses, telephone numbers, frequencies and expansion data as byte
// items. DSC addresses, times and positions are all digits: any other character refuses the
// field (QVN_ERR_TR_MALFORMED_FIELD) instead of being read as a digit.
int EventFields_emit(N183Parser* parser, const std::uint8_t* field, std::uint32_t position);
