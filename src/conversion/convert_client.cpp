/** @file convert_client.cpp One client converted from its parameters to its saved file, every
 * failure caught and told as the outcome. */
#include "conversion/convert_client.h"

#include "clientstore/host_files.h"
#include "clientstore/names.h"
#include "conversion/driver.h"
#include "conversion/notes_files.h"
#include "messages/error_reporting.h"
#include "messages/message_file.h"
#include "platform/files.h"

#include <exception>
#include <new>

namespace qv97 {

namespace {

ConversionOutcome Failed(std::uint16_t status, std::string reason) {
    return {false, status, std::move(reason)};
}

/// "TEXT OF THE STATUS" in English, for the reasons of a batch's log and report.
std::string StatusText(std::uint16_t status) {
    return messages::ErrorMessage(status, 'A');
}

/// The real path of the file of the current operation.
std::string CurrentPath(const ConversionContext& ctx) {
    return platform::ResolvePath(ctx.rep.CurrentFile);
}

ConversionOutcome Convert(ConversionContext& ctx, const std::vector<std::string>& parameters,
                          std::string_view swapDirectory) {
    std::uint16_t status = 0;
    switch (TakeParameters(ctx, parameters, status)) {
    case StartOutcome::Refused:
        return Failed(platform::status::kAccessDenied,
                      "the client number cannot be used as a file name");
    case StartOutcome::NoHostParameters:
        return Failed(status, "cannot read the host's parameter file " +
                                  platform::ResolvePath(ParamFileName(ctx.store.ExecutePath)) +
                                  ": " + StatusText(status));
    case StartOutcome::Ready:
        break;
    }
    if (!swapDirectory.empty()) {
        ctx.store.SwapFile = WithTrailingSeparator(swapDirectory);
    }

    Chargement(ctx);
    if (ctx.LoadStatus != 0) {
        // A client that could not be read whole is never saved: its files stay as they are.
        return Failed(ctx.LoadStatus, "cannot read " + CurrentPath(ctx) + ": " +
                                          StatusText(ctx.LoadStatus) + "; nothing was saved");
    }
    if (ctx.client.HasQuebecReturn()) {
        ProcessConvertionTp1(ctx);
    }
    ProcessConvertionT1(ctx);
    Sauvegarde(ctx);
    if (ctx.SaveStatus != 0) {
        return Failed(ctx.SaveStatus, "cannot write " + CurrentPath(ctx) + ": " +
                                          StatusText(ctx.SaveStatus) +
                                          "; the previous file was kept");
    }
    return {true, 0, {}};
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

} // namespace qv97
