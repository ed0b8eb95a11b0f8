#pragma once
#include <windows.h>

// Copies of a bitmap at another size. Smoothed (the system's halftone
// filter) for a picture to look at; by nearest pixel where each pixel must
// keep its exact colour, as the key colour of an outline must.

// A new bitmap of that size holding the picture; null on failure.
HBITMAP StretchedBitmap(HBITMAP source, SIZE size, bool smooth);

// A smoothed copy of a picture whose key-coloured pixels lie outside it:
// they stay exactly the key colour, where the copy by nearest pixel has them
// (the outline is made from that copy), and no other pixel is blended with
// the key, so no fringe of it shows along the edge. Null on failure.
HBITMAP StretchedKeyedBitmap(HBITMAP source, SIZE size, COLORREF key);
