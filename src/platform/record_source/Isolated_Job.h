#pragma once

#include <functional>
#include <string>
#include <string_view>

// Runs a job that reads untrusted data in a child process, so that a crash or an endless
// loop in a third-party parser costs the child, never the program. The child writes its
// result to a pipe as length-prefixed texts (Isolated_Job::Write); the parent receives them
// one by one and may stop the child early by returning false from the receiver.
namespace Isolated_Job {

/** Writes one text to the parent (4-byte little-endian length, then the bytes). */
bool Write(int fd, std::string_view text);

/**
 * Forks; the child runs job(fd) with standard error silenced and exits with its result.
 * The parent passes every text the child writes to receive. The child is killed when it is
 * silent for idle_ms. True when the child ended normally with true and every text was taken.
 */
bool Run(const std::function<bool(int fd)> &job, const std::function<bool(std::string &&text)> &receive,
         int idle_ms = 8000);

} // namespace Isolated_Job
