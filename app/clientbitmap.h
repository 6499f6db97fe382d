// The memory bitmap of the client's size that both renderers draw into.
#pragma once
#include <os2.h>

void ResetBitmapHeader(void);
// Re-creates the bitmap when the client size changed; answers TRUE then.
BOOL FitBitmapToClient(HPS hpsPaint, const RECTL* client);
// Copies the whole bitmap onto the window.
void BlitBitmap(HPS hpsPaint);
