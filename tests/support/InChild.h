#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Runs a piece of a test in a forked child: for code that, should it
// regress, would block for ever (opening a FIFO) or eat memory without end
// (reading /dev/zero). The child is killed when it takes longer than the
// time given, and the test fails instead of hanging CI.

namespace vorel::test
{

struct ChildResult
{
    bool finished = false; // exited by itself in time
    std::string output;    // what the body returned
};

inline ChildResult runInChild (const std::function<std::string()>& body, std::chrono::milliseconds timeout)
{
    ChildResult result;
    int fds[2];
    if (::pipe (fds) != 0)
        return result;
    const pid_t pid = ::fork();
    if (pid < 0)
        return result;
    if (pid == 0)
    {
        ::close (fds[0]);
        const auto text = body();
        for (size_t done = 0; done < text.size();)
        {
            const auto n = ::write (fds[1], text.data() + done, text.size() - done);
            if (n <= 0)
                break;
            done += (size_t) n;
        }
        ::_exit (0); // no destructors or leak report of the parent's objects
    }

    ::close (fds[1]);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p { fds[0], POLLIN, 0 };
        if (::poll (&p, 1, (int) left.count()) <= 0)
            continue;
        char buffer[4096];
        const auto n = ::read (fds[0], buffer, sizeof buffer);
        if (n <= 0)
            break; // the child closed its end: it is done
        result.output.append (buffer, (size_t) n);
    }
    ::close (fds[0]);

    int status = 0;
    while (::waitpid (pid, &status, WNOHANG) == 0)
    {
        if (std::chrono::steady_clock::now() >= deadline)
        {
            ::kill (pid, SIGKILL);
            ::waitpid (pid, &status, 0);
            return result;
        }
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }
    result.finished = WIFEXITED (status) && WEXITSTATUS (status) == 0;
    return result;
}

} // namespace vorel::test
