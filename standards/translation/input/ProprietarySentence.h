#pragma once

struct N183Parser;

// The one proprietary sentence the parser knows, "$PUCG,STEDS,...", taken only while the
// parser's proprietary option is on; it becomes a proprietary stream on channel 1. 0, or
// QVN_ERR_TR_NO_RECORD for any other proprietary sentence or with the option off.
int ProprietarySentence_process(N183Parser* parser);
