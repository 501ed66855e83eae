// Links in a run with an administrator's or SYSTEM's rights. In a board's
// folder that a board or caller account may write, that account could make
// a file the run reads a hard link to, or a reparse point onto, one that
// only the run may read, and so read it in the target once the run copied
// it there.
// Such a run therefore opens the files themselves, never what a reparse
// point leads to, and takes no file of more than one name.
#include "win.h"

bool run_elevated() {
    static int elevated = -1;
    if (elevated >= 0) return elevated;
    elevated = 0;
    HANDLE token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    TOKEN_ELEVATION elevation;
    DWORD length;
    if (GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &length))
        elevated = elevation.TokenIsElevated != 0;
    // SYSTEM's token tells its elevation too; its own SID, should it not.
    union {
        TOKEN_USER user;
        BYTE room[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    } user;
    if (!elevated && GetTokenInformation(token, TokenUser, &user, sizeof user, &length))
        elevated = IsWellKnownSid(user.user.User.Sid, WinLocalSystemSid) != 0;
    CloseHandle(token);
    return elevated;
}

DWORD link_open_flags() { return run_elevated() ? FILE_FLAG_OPEN_REPARSE_POINT : 0; }

DWORD link_refusal(const BY_HANDLE_FILE_INFORMATION& info) {
    if (!run_elevated()) return 0;
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return ERROR_OWN_REPARSE_POINT;
    if (info.nNumberOfLinks > 1) return ERROR_OWN_MORE_NAMES;
    return 0;
}
