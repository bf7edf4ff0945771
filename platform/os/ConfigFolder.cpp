#include "platform/os/ConfigFolder.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <unistd.h>

namespace qr::os {

namespace {
std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) {
        return home;
    }
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) {
        return entry->pw_dir;
    }
    return "/tmp";
}
} // namespace

std::string ConfigFolder() {
    std::string folder;
    if (const char* dir = std::getenv("QUANREPORT_CONFIG_DIR"); dir && *dir) {
        folder = dir;
    } else if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        // The XDG rules ignore a relative $XDG_CONFIG_HOME.
        folder = std::string(xdg) + "/quanreport";
    } else {
        folder = homeFolder() + "/.config/quanreport";
    }
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    std::error_code ignored; // a folder that cannot be made shows up when its files are written
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

std::string ConfigFile(const std::string& name) {
    return ConfigFolder() + "/" + name;
}

} // namespace qr::os
