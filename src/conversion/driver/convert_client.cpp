/** @file convert_client.cpp The run of one conversion from its parameters to its saved file, every
 * failure caught and told as the outcome; and the program qv97conv around it. */
#include "conversion/driver/convert_client.h"

#include "clientstore/host_files.h"
#include "clientstore/names.h"
#include "conversion/context/notes_files.h"
#include "conversion/driver/driver.h"
#include "conversion/driver/exit_status.h"
#include "conversion/driver/failure_report.h"
#include "conversion/driver/host_lock.h"
#include "messages/error_reporting.h"
#include "messages/message_file.h"
#include "messages/texts.h"
#include "platform/codepage.h"
#include "platform/file_lock.h"
#include "platform/files.h"
#include "platform/ui.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <new>
#include <optional>

namespace qv97::conversion {

namespace {

/// A run that ended without a saved file: its exit status, the status that tells why, and the
/// reason in a line of English.
ConversionOutcome Stopped(ExitStatus exit, std::uint16_t status, std::string reason) {
    return {false, status, std::move(reason), exit};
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
    const std::string& file = ctx.rep.failure ? ctx.rep.failure->file : ctx.rep.CurrentFile;
    return platform::LiesDirectlyIn(file, ctx.store.SwapFile);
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

/// A stop of the run with its exit status: the reason as the outcome tells it.
ConversionOutcome Stopped(const ConversionContext& ctx, ExitStatus exit) {
    return Stopped(exit, static_cast<std::uint16_t>(ExitCode(exit)), Reason(ctx, exit));
}

ConversionOutcome Run(ConversionContext& ctx, const std::vector<std::string>& parameters,
                      const RunOptions& options) {
    // Each failure is reported once, by the step it stops, with what it means for the client.
    ctx.rep.holdFileErrors = true;
    std::uint16_t status = 0;
    switch (TakeParameters(ctx, parameters, status)) {
    case StartOutcome::Refused:
        return Stopped(ExitStatus::ClientNumberRefused, platform::status::kAccessDenied,
                       "the client number cannot be used as a file name");
    case StartOutcome::NoHostParameters:
        // Without the host's parameters nothing can be converted: report, write nothing.
        if (options.tellThePerson) {
            ReportFailure(ctx, messages::TextId::NotConverted, ExitStatus::HostParameters, status,
                          ParamFileName(ctx.store.ExecutePath));
        }
        return Stopped(ExitStatus::HostParameters, status,
                       "cannot read the host's parameter file " +
                           platform::DisplayPath(ParamFileName(ctx.store.ExecutePath)) + ": " +
                           StatusText(status));
    case StartOutcome::Ready:
        break;
    }
    if (!options.swapDirectory.empty()) {
        ctx.store.SwapFile = WithTrailingSeparator(options.swapDirectory);
    }
    platform::FileLock lock;
    if (options.locking == HostLockMode::Take) {
        if (const std::optional<ExitStatus> stop = LockHostDirectory(ctx, lock)) {
            return Stopped(ctx, *stop);
        }
    }
    const ExitStatus converted = ConvertClient(ctx);
    if (converted == ExitStatus::Converted) {
        return {true, 0, {}, ExitStatus::Converted};
    }
    return Stopped(ctx, converted);
}

/// A run ended by a fault of the program (an exception no step expects): the files it had open
/// are closed and the host's lock given back on the way out, and this year's file stands whole:
/// the previous one, or the one just saved when the fault came after the save put it in place
/// (a save switches its new file in, in one step, at its very end). The person is told once,
/// with the client, the file the run was working on and which of the two this year's file is.
ConversionOutcome Unexpected(ConversionContext& ctx, bool tell, const std::string& what) {
    const std::string file =
        !ctx.rep.CurrentFile.empty() ? ctx.rep.CurrentFile : ctx.PathCurrentYear;
    const bool saved = ctx.store.SavedInPlace;
    if (tell) {
        try {
            const char language = ctx.rep.Language;
            const std::string detail = platform::CodePage::Utf8ToAnsi(what);
            const std::string fault =
                messages::Text(messages::TextId::UnexpectedFailure, language, {detail});
            ShowStop(ctx, saved ? messages::Text(messages::TextId::SavedBeforeFault, language,
                                                 {ShownClient(ctx), detail, ShownPath(file)})
                                : messages::Text(messages::TextId::NotConverted, language,
                                                 {ShownClient(ctx), fault, ShownPath(file)}));
        } catch (...) {
            // The box itself failed: the line on standard error stands in for it.
            std::fprintf(stderr, "qv97conv: client %s: unexpected failure: %s (%s); %s\n",
                         platform::CodePage::AnsiToUtf8(ShownClient(ctx)).c_str(), what.c_str(),
                         platform::DisplayPath(file).c_str(),
                         saved ? "this year's file was saved before it" : "nothing was saved");
        }
    }
    return Stopped(ExitStatus::UnexpectedFailure, platform::status::kHardwareFailure,
                   "unexpected failure: " + what + " (at " + platform::DisplayPath(file) + "); " +
                       (saved ? "this year's file was saved before it" : "nothing was saved"));
}

/// The usage and the exit statuses, as `qv97conv --help` prints them.
std::string HelpText() {
    std::string text =
        "Usage: qv97conv HOSTDIR LASTYEARDIR THISYEARDIR CLIENTNUMBER\n"
        "\n"
        "Carries the client CLIENTNUMBER over from last year's client file in LASTYEARDIR to\n"
        "this year's in THISYEARDIR, as the host tax program in HOSTDIR starts it. Its messages\n"
        "come from the message file FJ7TEMSG.IFX of the directory it is started in (the host\n"
        "starts it in HOSTDIR) and appear in boxes (QV97_UI=console: on standard error). One\n"
        "conversion at a time works in a host directory: a second one waits up to\n"
        "QV97_LOCK_WAIT seconds (default 5), then gives up.\n"
        "\n"
        "Exit status:\n";
    for (const ExitStatusRow& row : kExitStatuses) {
        text +=
            "  " + std::to_string(ExitCode(row.status)) + "  " + std::string(row.meaning) + "\n";
    }
    return text;
}

} // namespace

ConversionOutcome RunConversion(ConversionContext& ctx, const std::vector<std::string>& parameters,
                                const RunOptions& options) {
    const bool tell = options.tellThePerson;
    try {
        return Run(ctx, parameters, options);
    } catch (const messages::FatalRuntimeError& error) {
        if (tell) {
            messages::ReportFatal(error, ctx.rep);
        }
        return Stopped(ExitStatus::MessageFile, error.code,
                       std::string(error.what()) + " (" + StatusText(error.code) +
                           "); nothing was saved");
    } catch (const NotesFileError& error) {
        // Nothing is saved: last year's notes could not be put in order.
        if (tell) {
            ReportNotesFileError(error, ctx.rep, ShownClient(ctx));
        }
        return Stopped(ExitStatus::NotesFailed, error.status,
                       std::string(error.what()) + " (" + StatusText(error.status) +
                           "); nothing was saved");
    } catch (const std::bad_alloc&) {
        if (tell) {
            std::fprintf(stderr, "qv97conv: runtime error 203: %s Nothing was saved.\n",
                         messages::ErrorMessage(203, 'A').c_str());
        }
        return Stopped(ExitStatus::OutOfMemory, platform::status::kInsufficientMemory,
                       StatusText(platform::status::kInsufficientMemory) + "; nothing was saved");
    } catch (const std::exception& error) {
        return Unexpected(ctx, tell, error.what());
    } catch (...) {
        return Unexpected(ctx, tell, "an exception of no known kind");
    }
}

namespace {

int ProgramRun(const std::vector<std::string>& parameters, const platform::Settings& settings) {
    std::unique_ptr<platform::UserInterface> ui = platform::MakeUserInterface(settings);
    if (parameters.empty()) {
        // The host's own refusal: the language is not known yet.
        ui->MessageBox(0, messages::Text(messages::TextId::NoParameters, 'A'),
                       messages::Text(messages::TextId::WarningCaption, 'A'),
                       platform::mb::kOk | platform::mb::kIconStop);
        return ExitCode(ExitStatus::Converted);
    }
    // The suite's texts are never read in a code page other than the one the office set, nor a
    // run made on a default the office did not choose.
    if (const std::string problem = platform::SettingsProblem(settings, kConversionSettings);
        !problem.empty()) {
        ui->MessageBox(0, platform::CodePage::Utf8ToAnsi(problem + ". No file was converted."),
                       messages::Caption('A'), platform::mb::kOk | platform::mb::kIconStop);
        return ExitCode(ExitStatus::SettingRefused);
    }

    ConversionContext ctx(settings, std::move(ui));
    const ConversionOutcome outcome = RunConversion(ctx, parameters);
    if (!outcome.converted) {
        return ExitCode(outcome.exit);
    }
    platform::UserInterface& mainUi = messages::Ui(ctx.rep);
    ctx.rep.MainWindow = mainUi.CreateMainWindow("Conversion");
    mainUi.RunMainWindow(ctx.rep.MainWindow);
    return ExitCode(ExitStatus::Converted);
}

/// The last word of a run that a fault of the program ended outside the conversion itself (the
/// user interface, the main window): on standard error, naming the client and the directories
/// as given.
int EndedByAFault(const std::vector<std::string>& arguments, const std::string& what) {
    std::string given;
    for (const std::string& p : arguments) {
        given += " " + p;
    }
    std::fprintf(stderr, "qv97conv:%s: unexpected failure: %s\n", given.c_str(), what.c_str());
    return ExitCode(ExitStatus::UnexpectedFailure);
}

} // namespace

int RunConversionProgram(const std::vector<std::string>& arguments,
                         const platform::Settings& settings) {
    // The conversion tells its own faults (RunConversion); the host's lock and the files of a run
    // are given back by then, and this year's file stands whole.
    try {
        const std::vector<std::string> parameters = SplitParameters(arguments);
        if (parameters.size() == 1 && parameters.front() == "--help") {
            std::fputs(HelpText().c_str(), stdout);
            return ExitCode(ExitStatus::Converted);
        }
        return ProgramRun(parameters, settings);
    } catch (const std::exception& error) {
        return EndedByAFault(arguments, error.what());
    } catch (...) {
        return EndedByAFault(arguments, "an exception of no known kind");
    }
}

} // namespace qv97::conversion
