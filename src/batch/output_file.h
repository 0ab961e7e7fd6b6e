/** @file output_file.h A file a batch writes for a person (its log, its report): written beside
 * its name and switched into place whole at the end, so that the name always holds a whole file
 * of one run, and the paths a batch must never write to. */
#pragma once

#include "batch/batch.h"
#include "platform/os/descriptor.h"
#include "platform/os/error.h"

#include <string>

namespace qv97::batch {

/// One output of a run. Create makes the file beside its name (the name with ".part-" and six
/// characters added), locked until the object goes; Commit flushes it and renames it over the
/// name in one step. A file that was never committed is removed when the object goes; one left
/// by a run that was killed keeps what it wrote until the next Create of the same name removes
/// it (platform::SweepLeftOutputs: no running batch holds its lock then).
class OutputFile {
public:
    OutputFile() = default;
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    /// False with `error` set when the file cannot be made beside `path`.
    bool Create(const std::string& path, const char* what, std::string& error);
    /// Appends the bytes; false once a write failed (Commit then reports it).
    bool Write(std::string_view bytes);
    /// Puts the file in place of its name; false with `error` set when it could not be.
    bool Commit(std::string& error);

    [[nodiscard]] bool IsOpen() const { return file_.IsOpen(); }
    [[nodiscard]] const std::string& Path() const { return path_; }

private:
    /// Locks the file just made under `temporary_`; false, with the file closed and its name
    /// removed, when it is no longer the file of that name or cannot be locked.
    bool Locked();

    platform::os::Descriptor file_;
    platform::os::Error writeError_;
    std::string path_;
    std::string temporary_;
    std::string what_;
};

/// Why an output may not be written at `path` (empty when it may): a path inside one of the
/// office's directories (the host's, last year's, this year's, or below them, links followed)
/// or one named like a client file would put a person's page where the clients' files are.
std::string RefusedOutput(const std::string& path, const BatchOptions& options);

} // namespace qv97::batch
