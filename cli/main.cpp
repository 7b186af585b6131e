#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/standard_output.h"

int main(int argc, char** argv) {
#ifdef SIGPIPE
    // A FIFO or a pipe whose reader has gone is a failed write with its
    // message, not the end of the process; so is a file past the shell's
    // file size limit (ulimit -f).
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    const std::vector<std::string> args(argv + 1, argv + argc);
    morvane::StandardOutput output(stdout);
    std::ostream out(&output);
    return morvane::runCli(args, out, std::cerr);
}
