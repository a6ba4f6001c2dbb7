// The printer as a text device: lines written to it go to the system's print spooler. The
// spooler program `lp` is started directly (no shell), found through PATH, with a pipe as its
// standard input; it prints what it read once its input ends. A job given a title is named by
// it in the spooler's queue (and by a printer that files jobs, such as a PDF printer): the title
// goes to `lp -t` as one argument of its own, so nothing in it can change the command.
//
// The program's text is Latin-1, but the spooler reads plain text as UTF-8 (CUPS's text filter
// stops printing at the first byte that is not UTF-8, and ignores a declared charset), so every
// line is handed over converted to UTF-8.
//
// Lines are handed to the spooler in blocks (BlockSize bytes), not one by one: a write that
// fails therefore fails at the line that completes a block, or at Finish, which hands over what
// is left.
//
// A write fails when the spooler cannot be started (also when there is none), when it has ended
// before its input did, or when the pipe takes no more within a time limit. A job whose spooler
// failed is lost whole, so the next write after a failure starts a new spooler and first hands
// it every line that the lost job had taken: writing the same line again after a failure
// therefore prints the report without a gap. Finish ends the job and fails when the spooler
// does not end successfully; calling it again after a failure runs the whole job once more.
// The lines a job has taken are kept for that in a spool file of the program's own, an unnamed
// file in the current folder (beside the report it prints), which vanishes when it is closed,
// even when the program is killed; where no such file can be made they are kept in memory.
#pragma once

#include <string>
#include <sys/types.h>

#include "base/libstr.h"

// The spooler program, looked up through PATH.
extern const char* const PrinterProgram;

class TPrinter {
public:
    TPrinter() = default;
    // A job named by Title (Latin-1, handed over as UTF-8); an empty title leaves the naming to
    // the spooler.
    explicit TPrinter(const ShortString& title);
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

    // Bytes gathered before they go to the pipe or to the spool file.
    static constexpr size_t BlockSize = 64 * 1024;

private:
    // The bytes the current job has taken, for a new job after a failure: written to the spool
    // file in blocks; what the file has not taken (all of it, where there is no file) is Held.
    class TSpool {
    public:
        ~TSpool() { Clear(); }
        void Append(const std::string& bytes);
        // Hands every byte taken so far to Take, in order, in blocks; false when Take failed
        // or the spool file could not be read.
        template <class F> bool Replay(F take);
        void Clear();

    private:
        void Store();
        int File = -1;       // the spool file, -1 none (yet)
        bool NoFile = false; // no spool file could be made or written: Held keeps the rest
        off_t FileBytes = 0; // bytes in the spool file
        std::string Held;    // bytes taken after the file's
    };

    bool Start();
    bool Flush();
    bool Send(const char* bytes, size_t size);
    bool SpoolerAlive();
    void Stop(bool cancel);

    TSpool Taken;      // the lines the current job has taken
    std::string Out;   // taken bytes not yet handed to the spooler
    std::string Line;  // the line being converted
    pid_t Pid = -1;    // the running spooler, -1 none
    int Fd = -1;       // the write end of its input pipe
    std::string Title; // the job's title in UTF-8, empty for none
};
