// Running the Windows programs (build/win/) and their test helpers
// (build/win/helpers/) under wine: a wine prefix of the runner's own, made
// and used as an unprivileged user when we are root, so that a read-only
// file is read-only to the programs too.
#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

struct Wine {
    std::string root;    // the runner's scratch folder, the user's to write
    std::string prefix;  // WINEPREFIX, made fresh
    std::string home;    // HOME for wine
    std::string display;  // the X display of its console windows, if any
    bool as_root = false;  // the prefix is root's and its programs run as root (as CI runs them)
};

// A fresh prefix in a scratch folder of its own; `name` says whose. With a
// display, its console windows show there: wine's desktop process, which
// the prefix's first run starts, keeps the display it started with.
// Prints why and exits when wine cannot make one. `as_root`: root's own
// prefix, whose programs run as root (only when we are root).
Wine make_wine(const std::string& name, const std::string& display = "", bool as_root = false);
// The environment of every wine run: the prefix, HOME, no debug channels, a
// UTF-8 locale (wine reads the command line and names through it).
std::vector<std::string> wine_environment(const Wine& wine);
// Ends the prefix's wine server and every program still running in it.
void stop_wine(const Wine& wine);
// The user the programs run as: nobody when we are root, else ourselves.
uid_t wine_user();
// A folder the user may write, made under the scratch folder.
std::string wine_dir(const Wine& wine, const std::string& name);

// The Windows name of a host path: wine's drive Z: is the host's root.
std::string windows_path(const std::string& path);
// A Windows program or helper of the build ("dateflip.exe", "helpers/scrdump.exe"),
// copied where the user may run it.
std::string windows_program(const std::string& path);
