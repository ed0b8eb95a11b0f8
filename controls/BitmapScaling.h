#pragma once
#include <windows.h>

// Copies of a bitmap at another size. Smoothed (the system's halftone
// filter) for a picture to look at; by nearest pixel where each pixel must
// keep its exact colour, as the key colour of an outline must.

// A new bitmap of that size holding the picture; null on failure.
HBITMAP StretchedBitmap(HBITMAP source, SIZE size, bool smooth);
