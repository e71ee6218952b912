#pragma once

struct N183Parser;

// Takes one encapsulation sentence (VDM, VDO, ABM, BBM) that passed the multi-sentence check:
// its armour characters join the message being reassembled, its other fields go to the
// message's value table, and with the message's last sentence the whole message goes out as
// an AIS stream on channel 1.
void AISSentence_process(N183Parser* parser);
