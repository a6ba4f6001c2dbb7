// The printer as a text device: lines written to it go to the system's print spooler. The
// spooler program `lp` is started directly (no shell), found through PATH, with a pipe as its
// standard input; it prints what it read once its input ends.
//
// The program's text is Latin-1, but the spooler reads plain text as UTF-8 (CUPS's text filter
// stops printing at the first byte that is not UTF-8, and ignores a declared charset), so every
// line is handed over converted to UTF-8.
//
// A write fails when the spooler cannot be started (also when there is none), when it has ended
// before its input did, or when the pipe takes no more within a time limit. A job whose spooler
// failed is lost whole, so the next write after a failure starts a new spooler and first hands
// it every line that the lost job had taken: writing the same line again after a failure
// therefore prints the report without a gap. Finish ends the job and fails when the spooler
// does not end successfully; calling it again after a failure runs the whole job once more.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

#include "platform/libstr.h"

// The spooler program, looked up through PATH.
extern const char* const PrinterProgram;

class TPrinter {
public:
    TPrinter() = default;
    // A job that was not finished is cancelled: its spooler is stopped before its input ends,
    // so nothing of it is printed.
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    // Writes the line and a line end; false when it did not reach the spooler.
    bool WriteLine(const ShortString& line);
    // Ends the job; true when the spooler took it.
    bool Finish();

    // Milliseconds a write may wait for room in the pipe, and Finish for the spooler to end.
    int WriteTimeoutMs = 10000;
    int FinishTimeoutMs = 30000;

private:
    bool Start();
    bool Send(const std::string& bytes);
    bool SpoolerAlive();
    void Stop(bool cancel);

    std::vector<std::string> Sent; // the lines the current job has taken
    pid_t Pid = -1;                // the running spooler, -1 none
    int Fd = -1;                   // the write end of its input pipe
};
