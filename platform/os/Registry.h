// The current user's registry: keys and typed values kept in one file in the
// configuration folder (see ConfigFolder.h). Every write replaces the file
// atomically under a lock, so concurrent processes do not lose each other's
// writes. Functions return ERROR_SUCCESS or an error code.
#pragma once

#include "platform/core/BaseTypes.h"

#include <string>

using HKEY = struct QrRegistryKey*;
using PHKEY = HKEY*;
using REGSAM = DWORD;

// Predefined root; only the current user's tree exists in this port.
extern const HKEY HKEY_CURRENT_USER;

// The key behind an open handle was deleted meanwhile.
constexpr DWORD ERROR_KEY_DELETED = 1018;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens an existing key only (ERROR_FILE_NOT_FOUND otherwise). Sub-key paths
// use "\\" as the separator and compare without regard to case.
LONG RegOpenKeyEx(HKEY root, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
// Opens the key, creating it and any missing parents.
LONG RegCreateKeyEx(HKEY root, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                    REGSAM access, void* security, PHKEY result, LPDWORD disposition);
LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD size);
// With data null, reports the size needed in *size. ERROR_MORE_DATA when the
// buffer is too small (*size then holds the size needed).
LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                     LPDWORD size);
LONG RegDeleteValue(HKEY key, LPCSTR valueName);
LONG RegDeleteKey(HKEY root, LPCSTR subKey);
LONG RegCloseKey(HKEY key);

namespace qr::os {
// The file that holds the keys and values (see docs/configuration.md).
std::string RegistryFile();
// Why the calling thread's last change of the registry failed to reach the
// file: the file and the reason ("Cannot write /c/registry.txt: No space left
// on device"); "" when it reached the file or failed before writing.
const std::string& LastRegistryWriteError();
} // namespace qr::os
