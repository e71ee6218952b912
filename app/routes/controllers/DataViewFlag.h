#pragma once

// The program-wide data-view switch, set by the shell at start from the setting
// enable_data_view: while it is on, the live data controllers follow the port and discovery.
bool dataViewFlag();
void setDataViewFlag(bool on);
