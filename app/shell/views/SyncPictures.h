#pragma once
#include <wx/bitmap.h>

// The synchronisation picture: a pair of circling arrows, green when the configuration and its
// device agree, red when they do not.
wxBitmap makeSyncPicture(bool synchronised, int size = 32);
