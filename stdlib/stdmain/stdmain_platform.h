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
// and answers its exit code as a signed 8-bit value, or, on POSIX, until it
// stops and answers its stop signal; -1 when it was ended by a signal.
// Otherwise it answers the started process's id at once.  -1 when the
// program could not be started or waited for.
//
// A child that stopped is left stopped, and the script holds no id for it:
// it goes on only when something else continues it (a shell's job control,
// a kill).  Should this program end first, the system hangs the child up
// and continues it when its process group is thereby orphaned; otherwise it
// stays stopped under the system's init process.
int start_program(bool wait, const char *program, char *const *argv);

}  // namespace stdmain_platform

#endif
