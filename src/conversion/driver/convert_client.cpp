/** @file convert_client.cpp One client converted from its parameters to its saved file, every
 * failure caught and told as the outcome. */
#include "conversion/driver/convert_client.h"

#include "clientstore/host_files.h"
#include "clientstore/names.h"
#include "conversion/context/notes_files.h"
#include "conversion/driver/driver.h"
#include "conversion/driver/exit_status.h"
#include "messages/error_reporting.h"
#include "messages/message_file.h"
#include "messages/texts.h"
#include "platform/files.h"

#include <exception>
#include <new>

namespace qv97::conversion {

namespace {

ConversionOutcome Failed(std::uint16_t status, std::string reason) {
    return {false, status, std::move(reason)};
}

/// The text of a status, in English, for the reasons of a batch's log and report.
std::string StatusText(std::uint16_t status) {
    return messages::ErrorMessage(status, 'A');
}

/// What went wrong with which file, as the conversion kept it: the first failed file operation
/// of the run, or else `status` on the file of the current operation.
std::string WhatFailed(const ConversionContext& ctx, std::uint16_t status) {
    messages::FileFailure failure{ctx.rep.CurrentFile, status, std::nullopt};
    if (ctx.rep.failure) {
        failure = *ctx.rep.failure;
    }
    const std::string what =
        failure.cause ? messages::Text(*failure.cause, 'A') : StatusText(failure.status);
    return platform::DisplayPath(failure.file) + ": " + what;
}

/// Whether the file of the first failure lies in the temporary directory of the notes: a load
/// that fails there was writing last year's notes, not reading.
bool FailedInNotesDirectory(const ConversionContext& ctx) {
    const std::string file = ctx.rep.failure ? ctx.rep.failure->file : ctx.rep.CurrentFile;
    const std::string notes = platform::DisplayPath(ctx.store.SwapFile);
    const std::string shown = platform::DisplayPath(file);
    return shown.size() > notes.size() && shown.compare(0, notes.size(), notes) == 0 &&
           shown[notes.size()] == '/' && shown.find('/', notes.size() + 1) == std::string::npos;
}

/// The reason of a conversion that ended without a saved file.
std::string Reason(const ConversionContext& ctx, ExitStatus status) {
    switch (status) {
    case ExitStatus::LoadFailed:
        if (FailedInNotesDirectory(ctx)) {
            return "cannot write the note " + WhatFailed(ctx, ctx.LoadStatus) +
                   "; nothing was saved";
        }
        return "cannot read " + WhatFailed(ctx, ctx.LoadStatus) + "; nothing was saved";
    case ExitStatus::SaveFailed:
        return "cannot save " + WhatFailed(ctx, ctx.SaveStatus) + "; this year's file is as it was";
    default:
        break;
    }
    for (const ExitStatusRow& row : kExitStatuses) {
        if (row.status == status) {
            return std::string(row.meaning);
        }
    }
    return "not converted";
}

ConversionOutcome Convert(ConversionContext& ctx, const std::vector<std::string>& parameters,
                          std::string_view swapDirectory) {
    // Each failure is reported once, by the step it stops, with what it means for the client.
    ctx.rep.holdFileErrors = true;
    std::uint16_t status = 0;
    switch (TakeParameters(ctx, parameters, status)) {
    case StartOutcome::Refused:
        return Failed(platform::status::kAccessDenied,
                      "the client number cannot be used as a file name");
    case StartOutcome::NoHostParameters:
        return Failed(status, "cannot read the host's parameter file " +
                                  platform::DisplayPath(ParamFileName(ctx.store.ExecutePath)) +
                                  ": " + StatusText(status));
    case StartOutcome::Ready:
        break;
    }
    if (!swapDirectory.empty()) {
        ctx.store.SwapFile = WithTrailingSeparator(swapDirectory);
    }
    // The caller holds the host's lock for all its clients.
    const ExitStatus converted = ConvertClient(ctx);
    if (converted == ExitStatus::Converted) {
        return {true, 0, {}};
    }
    return Failed(static_cast<std::uint16_t>(ExitCode(converted)), Reason(ctx, converted));
}

} // namespace

ConversionOutcome ConvertClientWithOutcome(ConversionContext& ctx,
                                           const std::vector<std::string>& parameters,
                                           std::string_view swapDirectory) {
    try {
        return Convert(ctx, parameters, swapDirectory);
    } catch (const messages::FatalRuntimeError& error) {
        return Failed(error.code, std::string(error.what()) + " (" + StatusText(error.code) +
                                      "); nothing was saved");
    } catch (const NotesFileError& error) {
        return Failed(error.status, std::string(error.what()) + " (" + StatusText(error.status) +
                                        "); nothing was saved");
    } catch (const std::bad_alloc&) {
        return Failed(platform::status::kInsufficientMemory,
                      StatusText(platform::status::kInsufficientMemory) + "; nothing was saved");
    } catch (const std::exception& error) {
        return Failed(platform::status::kHardwareFailure,
                      std::string("unexpected failure: ") + error.what() + "; nothing was saved");
    }
}

} // namespace qv97::conversion
