// The main module's operating-system layer (stdmain_platform.h).
#include "stdmain_platform.h"

#include <cstdint>

#if defined(_WIN32)
#include <windows.h>

#include <cstring>
#include <string>
#else
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace stdmain_platform {

#if defined(_WIN32)

namespace {

// One argument written for the Windows command line so that the C run
// time's splitting gives it back unchanged: bare when it holds no blank or
// quote, else in quotes, with the backslashes that come before a quote
// (its own or the closing one) doubled and each quote escaped.
void append_quoted(std::string &line, const char *arg) {
    if (*arg && !strpbrk(arg, " \t\n\v\"")) {
        line += arg;
        return;
    }
    line += '"';
    for (const char *p = arg;; p++) {
        size_t slashes = 0;
        while (*p == '\\') {
            p++;
            slashes++;
        }
        if (!*p) {
            line.append(slashes * 2, '\\');
            break;
        }
        if (*p == '"') {
            line.append(slashes * 2 + 1, '\\');
        } else {
            line.append(slashes, '\\');
        }
        line += *p;
    }
    line += '"';
}

}  // namespace

int start_program(bool wait, const char *, char *const *argv) {
    // argv[0] is the program.
    std::string line;
    for (char *const *a = argv; *a; a++) {
        if (a != argv) line += ' ';
        append_quoted(line, *a);
    }
    // The program is looked for as the command line's first word (beside
    // this program, in the system folders, then along PATH, with ".exe"
    // added when it has no extension); the child shares this program's
    // console, standard handles and inheritable handles, as a forked
    // child would.
    STARTUPINFOA si;
    memset(&si, 0, sizeof si);
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) return -1;
    int result = -1;
    if (wait) {
        DWORD code = 0;
        if (WaitForSingleObject(pi.hProcess, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(pi.hProcess, &code))
            result = (int8_t)(code & 0xFF);
    } else {
        result = (int)pi.dwProcessId;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return result;
}

#else

int start_program(bool wait, const char *program, char *const *argv) {
    pid_t pid = fork();
    if (pid == 0) {
        execvp(program, argv);
        // Not runnable: end the child at once, without the host's shut-down
        // (its release hooks belong to the parent).  255 reads as -1.
        _exit(255);
    }
    if (pid < 0) return -1;
    if (!wait) return (int)pid;
    // The wait also ends when the child stops: the answer is then its stop
    // signal, the same second byte of the status that holds an exit code.
    // The stopped child is left as it is.  A child ended by a signal has no
    // exit code (that byte is 0) and answers -1.
    int status = 0;
    pid_t r;
    do r = waitpid(pid, &status, WUNTRACED);
    while (r < 0 && errno == EINTR);
    if (r != pid) return -1;
    if (WIFEXITED(status)) return (int8_t)WEXITSTATUS(status);
    if (WIFSTOPPED(status)) return (int8_t)WSTOPSIG(status);
    return -1;
}

#endif

}  // namespace stdmain_platform
