// The user's configuration folder: printers file, registry, application
// profile and security settings live here. QUANREPORT_CONFIG_DIR overrides
// the default of $XDG_CONFIG_HOME/quanreport (or ~/.config/quanreport).
#pragma once

#include <string>

namespace qr::os {

// The folder, created (with its parents) when missing.
std::string ConfigFolder();
// A file in the folder.
std::string ConfigFile(const std::string& name);

} // namespace qr::os
