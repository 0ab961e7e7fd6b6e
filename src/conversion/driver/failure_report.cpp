/** @file failure_report.cpp The one message of a conversion that could not be done. */
#include "conversion/driver/failure_report.h"

#include "messages/error_reporting.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace qv97::conversion {

// Builds the one box that tells the user why a conversion stopped: ReportFailure picks the failure
// to tell, formats the client and the path through ShownClient and ShownPath, and hands the
// finished text to ShowStop.
std::string ShownClient(const ConversionContext& ctx) {
    std::string number = ctx.client.NoClient.str();
    // For a number made of blanks only the search gives npos, and npos + 1 is 0, so the whole
    // string is erased.
    number.erase(number.find_last_not_of(' ') + 1);
    return platform::CodePage::Utf8ToAnsi(number);
}

std::string ShownPath(std::string_view dosPath) {
    return platform::CodePage::Utf8ToAnsi(platform::DisplayPath(dosPath));
}

void ShowStop(ConversionContext& ctx, std::string_view text) {
    messages::Ui(ctx.rep).MessageBox(0, text, messages::Caption(ctx.rep.Language),
                                     platform::mb::kOk | platform::mb::kIconStop |
                                         platform::mb::kTaskModal);
}

ExitStatus ReportFailure(ConversionContext& ctx, messages::TextId text, ExitStatus exit,
                         std::uint16_t status, std::string_view file) {
    const char language = ctx.rep.Language;
    messages::FileFailure failure{std::string(file), status, std::nullopt};
    // The kept failure replaces the arguments as a whole, so its file is shown too, not the
    // caller's.
    if (ctx.rep.failure) {
        failure = *ctx.rep.failure;
    }
    const std::string what = failure.cause ? messages::Text(*failure.cause, language)
                                           : messages::ErrorMessage(failure.status, language);
    ShowStop(ctx,
             messages::Text(text, language, {ShownClient(ctx), what, ShownPath(failure.file)}));
    return exit;
}

} // namespace qv97::conversion
