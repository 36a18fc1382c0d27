/* exec_recorder.c -- preloaded into the test run (LD_PRELOAD), writes every
 * program a test starts to the file QM_EXEC_LOG names, one a line: the path
 * given to execve and its kin, or the file that execvp and posix_spawnp find
 * on the PATH. scripts/checks/packages.sh reads the list to find the
 * packages the tests need, so a test that starts a new program cannot go
 * unnoticed there.
 *
 * The preload is inherited, so a shell started by a test records the programs
 * it runs in turn. system() and popen() start /bin/sh inside the C library,
 * out of reach of a preload: they are recorded here as "sh". Each line is one
 * write(2) to a file opened for appending, which keeps lines whole when many
 * processes write at once, and uses nothing but system calls, as the child of
 * a vfork may. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static void Record(const char* program)
{
    const char* log = getenv("QM_EXEC_LOG");
    if (!log || !*log || !program) return;
    char line[4096];
    size_t length = strlen(program);
    if (length > sizeof line - 1) length = sizeof line - 1;
    memcpy(line, program, length);
    line[length] = '\n';
    const int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    ssize_t written = write(fd, line, length + 1);
    (void)written;
    close(fd);
}

/* A name without a slash, as execvp and posix_spawnp look it up: the first
 * executable file of that name in the PATH's folders, or the name itself. */
static void RecordSearched(const char* file)
{
    const char* path = getenv("PATH");
    if (!file || strchr(file, '/') || !path) {
        Record(file);
        return;
    }
    char candidate[4096];
    const size_t length = strlen(file);
    for (const char* folder = path;; ++folder) {
        const char* end = strchr(folder, ':');
        const size_t size = end ? (size_t)(end - folder) : strlen(folder);
        if (size > 0 && size + 1 + length < sizeof candidate) {
            memcpy(candidate, folder, size);
            candidate[size] = '/';
            memcpy(candidate + size + 1, file, length + 1);
            if (access(candidate, X_OK) == 0) {
                Record(candidate);
                return;
            }
        }
        if (!end) break;
        folder = end;
    }
    Record(file);
}

#define REAL(name) ((__typeof__(&name))dlsym(RTLD_NEXT, #name))

int execve(const char* path, char* const argv[], char* const envp[])
{
    Record(path);
    return REAL(execve)(path, argv, envp);
}

int execv(const char* path, char* const argv[])
{
    Record(path);
    return REAL(execv)(path, argv);
}

int execvp(const char* file, char* const argv[])
{
    RecordSearched(file);
    return REAL(execvp)(file, argv);
}

int execvpe(const char* file, char* const argv[], char* const envp[])
{
    RecordSearched(file);
    return REAL(execvpe)(file, argv, envp);
}

/* The list forms: their arguments gathered into a vector (on the stack, as
 * the C library itself does) for the vector forms. */
#define GATHER(first, args, argv)                                                                                      \
    va_list count_;                                                                                                    \
    va_copy(count_, args);                                                                                             \
    size_t n_ = 1;                                                                                                     \
    while (va_arg(count_, char*)) ++n_;                                                                                \
    va_end(count_);                                                                                                    \
    char* argv[n_ + 1];                                                                                                \
    argv[0] = (char*)(first);                                                                                          \
    for (size_t i_ = 1; i_ <= n_; ++i_) argv[i_] = va_arg(args, char*);

int execl(const char* path, const char* arg, ...)
{
    va_list args;
    va_start(args, arg);
    GATHER(arg, args, argv);
    va_end(args);
    return execv(path, argv);
}

int execlp(const char* file, const char* arg, ...)
{
    va_list args;
    va_start(args, arg);
    GATHER(arg, args, argv);
    va_end(args);
    return execvp(file, argv);
}

int execle(const char* path, const char* arg, ...)
{
    va_list args;
    va_start(args, arg);
    GATHER(arg, args, argv);
    char* const* envp = va_arg(args, char* const*);
    va_end(args);
    return execve(path, argv, envp);
}

int posix_spawn(pid_t* pid, const char* path, const posix_spawn_file_actions_t* actions,
                const posix_spawnattr_t* attributes, char* const argv[], char* const envp[])
{
    Record(path);
    return REAL(posix_spawn)(pid, path, actions, attributes, argv, envp);
}

int posix_spawnp(pid_t* pid, const char* file, const posix_spawn_file_actions_t* actions,
                 const posix_spawnattr_t* attributes, char* const argv[], char* const envp[])
{
    RecordSearched(file);
    return REAL(posix_spawnp)(pid, file, actions, attributes, argv, envp);
}

int system(const char* command)
{
    if (command) Record("sh");
    return REAL(system)(command);
}

FILE* popen(const char* command, const char* mode)
{
    Record("sh");
    return REAL(popen)(command, mode);
}
