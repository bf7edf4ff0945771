// Movable global memory blocks, as printer settings travel between the
// framework and the spooler. A handle stays valid until GlobalFree.
#pragma once

#include "platform/core/BaseTypes.h"

using HGLOBAL = struct QrGlobalBlock*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
// Null when the handle is null or was freed.
void* GlobalLock(HGLOBAL block);
BOOL GlobalUnlock(HGLOBAL block);
size_t GlobalSize(HGLOBAL block);
// Returns null on success, the handle on failure.
HGLOBAL GlobalFree(HGLOBAL block);
