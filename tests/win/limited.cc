// limited PROGRAM [ARGUMENTS]: runs PROGRAM as a user's own run, without an
// administrator's rights: with the limited token linked to this run's
// elevated one (wine starts every program elevated), its output and status
// its own. The arguments are passed on as they came, each in quotes.
#include <windows.h>

#include <string>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    HANDLE token, primary;
    TOKEN_LINKED_TOKEN linked;
    DWORD length;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token) ||
        !GetTokenInformation(token, TokenLinkedToken, &linked, sizeof linked, &length) ||
        !DuplicateTokenEx(linked.LinkedToken, MAXIMUM_ALLOWED, nullptr, SecurityImpersonation, TokenPrimary, &primary))
        return 2;
    std::string command;
    for (int i = 1; i < argc; ++i) command += std::string(i > 1 ? " " : "") + "\"" + argv[i] + "\"";
    STARTUPINFOA start = {};
    start.cb = sizeof start;
    PROCESS_INFORMATION process;
    if (!CreateProcessAsUserA(primary, nullptr, &command[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                              &process))
        return 2;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 2;
    GetExitCodeProcess(process.hProcess, &status);
    return int(status);
}
