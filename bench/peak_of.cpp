// peak_of COMMAND [ARGUMENT...] [| COMMAND [ARGUMENT...]]: runs the command, or the two commands
// joined by a pipe, and prints the sum of their peaks of resident memory, in bytes.
//
// The kernel counts, in a process's peak, the peak of the process that started it, up to the
// start: a benchmark that has grown cannot read a tool's own peak by starting it itself. This
// small program starts the tools in its stead, from its own few hundred kilobytes.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

pid_t start(char **argv, int input, int output)
{
    const pid_t pid = fork();
    if (pid < 0) {
        perror("fork");
        exit(1);
    }
    if (pid == 0) {
        if (input >= 0)
            dup2(input, STDIN_FILENO);
        if (output >= 0)
            dup2(output, STDOUT_FILENO);
        execvp(argv[0], argv);
        perror(argv[0]);
        _exit(127);
    }
    return pid;
}

long long peak_bytes(pid_t pid)
{
    int status = 0;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "peak_of: a command failed\n");
        exit(1);
    }
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: peak_of COMMAND [ARGUMENT...] [| COMMAND [ARGUMENT...]]\n");
        return 1;
    }
    char **second = nullptr;
    for (int i = 1; i < argc; ++i)
        if (strcmp(argv[i], "|") == 0) {
            argv[i] = nullptr;
            second = argv + i + 1;
        }
    long long peak;
    if (!second) {
        peak = peak_bytes(start(argv + 1, -1, -1));
    } else {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            perror("pipe");
            return 1;
        }
        const pid_t writer = start(argv + 1, -1, ends[1]);
        const pid_t reader = start(second, ends[0], -1);
        close(ends[0]);
        close(ends[1]);
        peak = peak_bytes(writer) + peak_bytes(reader);
    }
    printf("%lld\n", peak);
    return 0;
}
