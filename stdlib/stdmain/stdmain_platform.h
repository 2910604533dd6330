// What the main module needs of the operating system, written once for
// POSIX (fork, execvp, waitpid) and once for Windows (CreateProcess), so
// that the module itself is the same in both builds.
#ifndef KVZ_STDMAIN_PLATFORM_H
#define KVZ_STDMAIN_PLATFORM_H

namespace stdmain_platform {

// The os_* code of the system the module is built for.
#if defined(_WIN32)
constexpr int kOsCode = 0;   // os_windows
#else
constexpr int kOsCode = 1;   // os_linux
#endif

// Starts `program` with the argument vector argv (argv[0] is the program,
// a null pointer ends it).  With `wait` it blocks until the program ends
// and answers its exit code as a signed 8-bit value; otherwise it answers
// the started process's id at once.  -1 when the program could not be
// started or waited for.
int start_program(bool wait, const char *program, char *const *argv);

}  // namespace stdmain_platform

#endif
