/** @file conversion_context.cpp Setting up the context of one conversion. */
#include "conversion/conversion_context.h"

namespace qv97 {

// The code page tables are built once, for the OEM code page the run is set to.
ConversionContext::ConversionContext(std::unique_ptr<platform::UserInterface> ui)
    : sys{{},
          platform::CodePage::FromEnvironment(),
          ui ? std::move(ui) : platform::MakeUserInterface()} {}

ConversionContext::ConversionContext(std::unique_ptr<platform::UserInterface> ui,
                                     const platform::CodePage& codepage)
    : sys{{}, codepage, ui ? std::move(ui) : platform::MakeUserInterface()} {}

} // namespace qv97
