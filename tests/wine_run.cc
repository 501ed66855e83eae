#include "wine_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "files.h"
#include "unix_run.h"

uid_t wine_user() { return getuid() == 0 ? NOBODY : getuid(); }

std::string wine_dir(const Wine& wine, const std::string& name) {
    std::string dir = wine.root + "/" + name;
    mkdir(dir.c_str(), 0777);
    chmod(dir.c_str(), 0777);
    return dir;
}

std::vector<std::string> wine_environment(const Wine& wine) {
    // No Mono or Gecko: nothing of ours needs them, and wine would ask for them.
    std::vector<std::string> settings = {"WINEPREFIX=" + wine.prefix, "HOME=" + wine.home, "WINEDEBUG=-all",
                                         "WINEDLLOVERRIDES=mscoree,mshtml=", "LANG=C.UTF-8"};
    if (!wine.display.empty()) settings.push_back("DISPLAY=" + wine.display);
    return settings;
}

Wine make_wine(const std::string& name, const std::string& display, bool as_root) {
    Wine wine;
    wine.display = display;
    wine.as_root = as_root;
    wine.root = scratch_dir();
    wine.home = wine_dir(wine, "home");
    wine.prefix = wine.root + "/prefix";
    // Wine makes a prefix only in a folder of its user's, and takes it only from its owner.
    uid_t user = as_root ? getuid() : wine_user();
    for (const std::string& dir : {wine.root, wine.home})
        if (chown(dir.c_str(), user, user) != 0) std::perror(dir.c_str());
    RunOptions options;
    options.unprivileged = !as_root;
    options.never_waits = false;
    options.environment = wine_environment(wine);
    options.time_limit_ms = 120000;
    ProgramRun run = run_detached("/usr/bin/wine", {"wineboot", "--init"}, wine.home, options);
    struct stat st;
    if (run.status != 0 || stat((wine.prefix + "/drive_c/windows/system32").c_str(), &st) != 0) {
        std::printf("%s: wine made no prefix in %s (status %d):\n%s%s\n", name.c_str(), wine.prefix.c_str(),
                    run.status, run.out.c_str(), run.err.c_str());
        // Said before the leak check at the exit, which would end the process unflushed.
        std::fflush(stdout);
        std::exit(1);
    }
    // The prefix's server stays while the runner runs: one that ends between
    // two runs, as it does a few seconds after its last client, resets the
    // next run's connection ("wine client error: recvmsg").
    options.time_limit_ms = 20000;
    run_detached("/usr/bin/wineserver", {"--kill"}, wine.home, options);
    for (int tries = 0; tries < 50; ++tries) {
        if (run_detached("/usr/bin/wineserver", {"--persistent"}, wine.home, options).status == 0) break;
        usleep(100000);
    }
    static std::vector<Wine> made;
    made.push_back(wine);
    if (made.size() == 1)
        std::atexit([] {
            for (const Wine& w : made) stop_wine(w);
        });
    return wine;
}

void stop_wine(const Wine& wine) {
    RunOptions options;
    options.unprivileged = !wine.as_root;
    options.never_waits = false;
    options.environment = wine_environment(wine);
    run_detached("/usr/bin/wineserver", {"--kill"}, wine.home, options);
}

std::string windows_path(const std::string& path) { return "Z:" + replace_all(path, "/", "\\"); }

std::string windows_program(const std::string& path) {
    size_t slash = path.rfind('/');
    return runnable_copy("build/win/" + path, slash == std::string::npos ? path : path.substr(slash + 1));
}
