/** @file host_lock.cpp The advisory lock of the host directory for one run. */
#include "conversion/driver/host_lock.h"

#include "conversion/driver/failure_report.h"
#include "messages/error_reporting.h"
#include "platform/files.h"

namespace qv97::conversion {

std::optional<ExitStatus> LockHostDirectory(ConversionContext& ctx, platform::FileLock& lock,
                                            std::string* why) {
    auto& files = ctx.sys.files;
    const std::string path = ctx.store.SwapFile + std::string(kHostLockFile);
    std::uint16_t status = 0;
    platform::FileLock::Outcome outcome = lock.Acquire(path, ctx.settings.lockWait, status);
    // The lock file's open tells a missing directory itself: it is made only then (the host
    // makes it too; a run may come first).
    if (outcome == platform::FileLock::Outcome::Failed &&
        (status == platform::status::kFileNotFound || status == platform::status::kPathNotFound) &&
        !files.Exists(ctx.store.SwapFile)) {
        files.MakeDirectory(ctx.store.SwapFile);
        files.ClearPending();
        outcome = lock.Acquire(path, ctx.settings.lockWait, status);
    }
    switch (outcome) {
    case platform::FileLock::Outcome::Held:
        return std::nullopt; // the run goes on
    case platform::FileLock::Outcome::Busy:
        if (why != nullptr) {
            *why = "another conversion is using the host directory " +
                   platform::DisplayPath(ctx.store.ExecutePath) + " (it holds " +
                   platform::DisplayPath(path) + "); try again when it has finished";
        }
        ShowStop(ctx, messages::Text(messages::TextId::HostBusy, ctx.rep.Language,
                                     {ShownClient(ctx), ShownPath(ctx.store.ExecutePath)}));
        return ExitStatus::HostBusy;
    case platform::FileLock::Outcome::Failed:
        break;
    }
    if (why != nullptr) {
        *why = "cannot use the host's lock file " + platform::DisplayPath(path) + ": " +
               messages::ErrorMessage(status, 'A');
    }
    return ReportFailure(ctx, messages::TextId::NotConverted, ExitStatus::HostBusy, status, path);
}

} // namespace qv97::conversion
