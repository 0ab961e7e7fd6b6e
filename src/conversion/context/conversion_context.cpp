/** @file conversion_context.cpp Setting up the context of one conversion. */
#include "conversion/context/conversion_context.h"

namespace qv97::conversion {

ConversionContext::ConversionContext(std::unique_ptr<platform::UserInterface> ui)
    : ConversionContext(platform::Settings::FromEnvironment(), std::move(ui)) {}

// The code page tables are built once, for the OEM code page the run is set to.
ConversionContext::ConversionContext(const platform::Settings& runSettings,
                                     std::unique_ptr<platform::UserInterface> ui)
    : settings(runSettings), sys{{},
                                 platform::CodePage(settings.oemCodePage),
                                 ui ? std::move(ui) : platform::MakeUserInterface(settings)} {}

} // namespace qv97::conversion
