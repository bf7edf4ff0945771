/*
 * Allocates byte blocks and hands out handles that point to a small record of size, lock count and
 * data. A shared set holds the live handles: GlobalAlloc adds one, GlobalFree removes it, and a
 * handle is looked up there, under one mutex, before it is followed. Locking just counts; the data
 * does not move.
 */
#include "platform/core/GlobalMemory.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

struct QrGlobalBlock {
    size_t size;
    int locks;
    unsigned char* data;
};

namespace {
// Live handles, so a stale or foreign handle is refused instead of followed.
std::mutex g_mutex;
std::unordered_set<QrGlobalBlock*>& liveBlocks() {
    static std::unordered_set<QrGlobalBlock*> blocks;
    return blocks;
}

QrGlobalBlock* live(HGLOBAL block) {
    // Compares the pointer without following it; the caller must hold g_mutex.
    return block && liveBlocks().count(block) ? block : nullptr;
}
} // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
    // At least one byte is requested, so null means failure even for a size of zero.
    auto* data = static_cast<unsigned char*>(std::malloc(bytes ? bytes : 1));
    if (!data) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    if (flags & GMEM_ZEROINIT) {
        std::memset(data, 0, bytes ? bytes : 1);
    }
    auto* block = new QrGlobalBlock{bytes, 0, data};
    std::lock_guard lock(g_mutex);
    liveBlocks().insert(block);
    return block;
}

void* GlobalLock(HGLOBAL handle) {
    std::lock_guard lock(g_mutex);
    QrGlobalBlock* block = live(handle);
    if (!block) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    ++block->locks;
    return block->data;
}

BOOL GlobalUnlock(HGLOBAL handle) {
    std::lock_guard lock(g_mutex);
    QrGlobalBlock* block = live(handle);
    if (!block || block->locks == 0) {
        return FALSE;
    }
    // TRUE while locks remain: after two locks the first unlock gives TRUE, the second FALSE.
    return --block->locks > 0 ? TRUE : FALSE;
}

size_t GlobalSize(HGLOBAL handle) {
    std::lock_guard lock(g_mutex);
    QrGlobalBlock* block = live(handle);
    return block ? block->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL handle) {
    std::lock_guard lock(g_mutex);
    QrGlobalBlock* block = live(handle);
    if (!block) {
        return handle;
    }
    liveBlocks().erase(block);
    std::free(block->data);
    delete block;
    return nullptr;
}
