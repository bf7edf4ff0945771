/*
 * Implements the registry calls on top of one text file. A handle holds just a key path and the
 * access it was opened with; calls that read or change keys parse the file into a fresh
 * RegistryStore and look the path up again. Opening and querying go through load without a lock,
 * while creating, setting and deleting go through modify, which locks, re-reads, applies the
 * change and replaces the file. The set of open handles is shared by the process's threads and
 * guarded by a mutex, and the text of the last write failure is kept per thread.
 */
#include "platform/os/Registry.h"

#include "platform/os/AtomicFile.h"
#include "platform/os/ConfigFolder.h"
#include "platform/os/FileLock.h"
#include "platform/os/RegistryStore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <unordered_set>

// No pointer into a store is kept here: a store lives for one call, so the key is found again by
// its path and may turn out to be gone.
struct QrRegistryKey {
    std::string path;
    // The bits are tested when a value is used: KEY_READ (0x20019) lacks KEY_SET_VALUE (0x0002),
    // so RegSetValueEx and RegDeleteValue answer ERROR_ACCESS_DENIED on such a handle.
    REGSAM access = KEY_ALL_ACCESS;
};

namespace {

QrRegistryKey g_currentUser{"", KEY_ALL_ACCESS};

// Why this thread's last write of the registry file failed.
thread_local std::string t_writeError;

// Open handles, so a closed or foreign pointer is refused instead of used.
std::mutex g_handlesMutex;
std::unordered_set<const QrRegistryKey*> g_handles;

using qr::os::RegistryStore;

// The root is matched by its address because it is not in the set. A null key is not in the set
// either, so it comes back as null and callers report an invalid handle.
const QrRegistryKey* lookup(HKEY key) {
    if (key == &g_currentUser) {
        return key;
    }
    std::lock_guard guard(g_handlesMutex);
    return g_handles.count(key) ? key : nullptr;
}

HKEY newHandle(std::string path, REGSAM access) {
    auto* key = new QrRegistryKey{std::move(path), access};
    std::lock_guard guard(g_handlesMutex);
    g_handles.insert(key);
    return key;
}

// A path is written to the file as a "[path]" line, which a bracket or line break inside it would
// spoil. The store's parser applies the same character rule when reading. Null passes and stands
// for the key behind the handle itself.
bool validSubKey(LPCSTR subKey) {
    return !subKey || std::none_of(subKey, subKey + std::strlen(subKey), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == '[' || c == ']';
    });
}

// Takes no lock: writers replace the file atomically, so a reader gets the old or the new contents
// and not a mixture.
void load(RegistryStore& store) {
    std::string text;
    std::string ignored; // a missing or unreadable file is an empty registry
    if (qr::os::ReadWholeFile(qr::os::RegistryFile(), text, ignored)) {
        store.Parse(text);
    }
}

LONG writeError(int error) {
    return error == ENOSPC || error == EFBIG || error == EDQUOT ? ERROR_DISK_FULL
                                                                : ERROR_ACCESS_DENIED;
}

// Runs one change under the registry lock on a fresh read of the file, so a
// write of another process between our read and our write is never lost.
// The change returns an error code and whether it changed anything.
LONG modify(const std::function<LONG(RegistryStore&, bool&)>& change) {
    const std::string file = qr::os::RegistryFile();
    std::string& error = t_writeError;
    error.clear();
    // Stays in scope to the end of the function, so the read, the change and the commit all happen
    // under the same lock.
    qr::os::FileLock lock;
    if (!lock.Acquire(file + ".lock", error)) {
        return ERROR_ACCESS_DENIED;
    }
    std::string text;
    RegistryStore store;
    std::string unread;
    if (qr::os::ReadWholeFile(file, text, unread)) {
        store.Parse(text);
    } else if (std::error_code ec; std::filesystem::exists(file, ec) || ec) {
        // A registry that is there but cannot be read is not an empty one:
        // writing would replace every key it holds.
        error = unread;
        return ERROR_ACCESS_DENIED;
    }
    bool changed = false;
    const LONG rc = change(store, changed);
    // An error or an unchanged store ends here, so RegCreateKeyEx on a key that already exists
    // does not rewrite the file.
    if (rc != ERROR_SUCCESS || !changed) {
        return rc;
    }
    if (store.SkippedLines() > 0) {
        // Keep the damaged original beside the new file: the lines that did
        // not parse are not carried over, but they are not thrown away either.
        std::string unsaved;
        qr::os::WriteFileAtomically(file + ".corrupt", text, unsaved);
    }
    qr::os::AtomicFile out;
    const std::string content = store.Serialize();
    // The chain stops at the first step that fails and leaves its reason in error, so Commit is
    // reached only after the whole text was written.
    if (!out.Open(file, error) || !out.Write(content.data(), content.size(), error) ||
        !out.Commit(error)) {
        return writeError(out.LastErrno());
    }
    return ERROR_SUCCESS;
}

} // namespace

const HKEY HKEY_CURRENT_USER = &g_currentUser;

std::string qr::os::RegistryFile() {
    return ConfigFile("registry.txt");
}

// The reference is to the calling thread's own string, which its next modify clears; copy the text
// to keep it longer.
const std::string& qr::os::LastRegistryWriteError() {
    return t_writeError;
}

LONG RegOpenKeyEx(HKEY root, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
    const QrRegistryKey* parent = lookup(root);
    if (!result) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    if (!parent) {
        return ERROR_INVALID_HANDLE;
    }
    if (!validSubKey(subKey)) {
        return ERROR_FILE_NOT_FOUND;
    }
    RegistryStore store;
    load(store);
    // The parent is checked first so that a handle whose key was deleted gives ERROR_KEY_DELETED,
    // not the ERROR_FILE_NOT_FOUND of a missing sub-key.
    if (!store.FindKey(parent->path)) {
        return ERROR_KEY_DELETED;
    }
    // A null or empty sub-key joins to the parent's own path, which yields a second handle to the
    // same key, to be closed separately.
    const RegistryStore::Key* key =
        store.FindKey(RegistryStore::JoinPath(parent->path, subKey ? subKey : ""));
    if (!key) {
        return ERROR_FILE_NOT_FOUND;
    }
    *result = newHandle(key->path, access);
    return ERROR_SUCCESS;
}

LONG RegCreateKeyEx(HKEY root, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, void*,
                    PHKEY result, LPDWORD disposition) {
    const QrRegistryKey* parent = lookup(root);
    if (!result) {
        return ERROR_INVALID_PARAMETER;
    }
    *result = nullptr;
    if (!parent) {
        return ERROR_INVALID_HANDLE;
    }
    if (!validSubKey(subKey)) {
        return ERROR_INVALID_PARAMETER;
    }
    const std::string path = RegistryStore::JoinPath(parent->path, subKey ? subKey : "");
    std::string stored;
    bool created = false;
    const LONG rc = modify([&](RegistryStore& store, bool& changed) -> LONG {
        if (!store.FindKey(parent->path)) {
            return ERROR_KEY_DELETED;
        }
        // The path is copied out because the store is gone once modify returns. It has the stored
        // spelling, which can differ in case from the one asked for.
        stored = store.CreateKey(path, created).path;
        changed = created;
        return ERROR_SUCCESS;
    });
    if (rc != ERROR_SUCCESS) {
        return rc;
    }
    if (disposition) {
        *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
    }
    *result = newHandle(stored, access);
    return ERROR_SUCCESS;
}

LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data, DWORD size) {
    const QrRegistryKey* handle = lookup(key);
    if (!handle) {
        return ERROR_INVALID_HANDLE;
    }
    if ((handle->access & KEY_SET_VALUE) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    if (!data && size > 0) {
        return ERROR_INVALID_PARAMETER;
    }
    RegistryStore::Value value{valueName ? valueName : "", type,
                               std::string(reinterpret_cast<const char*>(data), data ? size : 0)};
    // "abc" passed with size 3 or 4 is stored as the same three bytes; RegQueryValueEx adds the
    // terminator back.
    if (type == REG_SZ) {
        // A string ends at its terminator, whether or not size counted it.
        value.data.resize(std::strlen(value.data.c_str()));
    }
    return modify([&](RegistryStore& store, bool& changed) -> LONG {
        RegistryStore::Key* target = store.FindKey(handle->path);
        if (!target) {
            return ERROR_KEY_DELETED;
        }
        // An existing value keeps its place and the spelling of its name, while its type may
        // change along with the data.
        if (RegistryStore::Value* existing = RegistryStore::FindValue(*target, value.name)) {
            existing->type = value.type;
            existing->data = value.data;
        } else {
            target->values.push_back(value);
        }
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    const QrRegistryKey* handle = lookup(key);
    if (!handle) {
        return ERROR_INVALID_HANDLE;
    }
    if ((handle->access & KEY_QUERY_VALUE) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    if (data && !size) {
        return ERROR_INVALID_PARAMETER;
    }
    RegistryStore store;
    load(store);
    RegistryStore::Key* source = store.FindKey(handle->path);
    if (!source) {
        return ERROR_KEY_DELETED;
    }
    const RegistryStore::Value* value =
        RegistryStore::FindValue(*source, valueName ? valueName : "");
    if (!value) {
        return ERROR_FILE_NOT_FOUND;
    }
    const bool text = value->type == REG_SZ;
    // Stored strings have no terminator, so the size counts one more: "abc" needs 4 bytes, and so
    // does a REG_DWORD holding its 4.
    const auto needed = static_cast<DWORD>(value->data.size() + (text ? 1 : 0));
    if (type) {
        *type = value->type;
    }
    if (!data) {
        if (size) {
            *size = needed;
        }
        return ERROR_SUCCESS;
    }
    // The buffer is left untouched when it is too small, though type is already filled in; the
    // caller can allocate *size bytes and ask again.
    if (*size < needed) {
        *size = needed;
        return ERROR_MORE_DATA;
    }
    std::memcpy(data, value->data.data(), value->data.size());
    if (text) {
        data[value->data.size()] = 0;
    }
    *size = needed;
    return ERROR_SUCCESS;
}

LONG RegDeleteValue(HKEY key, LPCSTR valueName) {
    const QrRegistryKey* handle = lookup(key);
    if (!handle) {
        return ERROR_INVALID_HANDLE;
    }
    if ((handle->access & KEY_SET_VALUE) == 0) {
        return ERROR_ACCESS_DENIED;
    }
    return modify([&](RegistryStore& store, bool& changed) -> LONG {
        RegistryStore::Key* target = store.FindKey(handle->path);
        if (!target) {
            return ERROR_KEY_DELETED;
        }
        // A missing value leaves changed false, so the file is not rewritten.
        changed = RegistryStore::RemoveValue(*target, valueName ? valueName : "");
        return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
    });
}

LONG RegDeleteKey(HKEY root, LPCSTR subKey) {
    const QrRegistryKey* parent = lookup(root);
    if (!parent) {
        return ERROR_INVALID_HANDLE;
    }
    // With a null sub-key this is the handle's own key. The handle outlives the key and still has
    // to be closed with RegCloseKey.
    const std::string path = RegistryStore::JoinPath(parent->path, subKey ? subKey : "");
    if (path.empty() || !validSubKey(subKey)) {
        return ERROR_INVALID_PARAMETER; // the root itself cannot go
    }
    return modify([&](RegistryStore& store, bool& changed) -> LONG {
        if (!store.FindKey(path)) {
            return ERROR_FILE_NOT_FOUND;
        }
        if (store.HasSubKeys(path)) {
            return ERROR_ACCESS_DENIED; // as the framework: sub-keys go first
        }
        store.RemoveKey(path);
        changed = true;
        return ERROR_SUCCESS;
    });
}

LONG RegCloseKey(HKEY key) {
    if (key == &g_currentUser) {
        return ERROR_SUCCESS;
    }
    {
        std::lock_guard guard(g_handlesMutex);
        // A second close of the same handle finds nothing to erase and returns before the delete
        // below.
        if (g_handles.erase(key) == 0) {
            return ERROR_INVALID_HANDLE;
        }
    }
    delete key;
    return ERROR_SUCCESS;
}
