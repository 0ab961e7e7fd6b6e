/** @file conversion_context.cpp Setting up the context of one conversion. */
#include "conversion/conversion_context.h"

namespace qv97 {

ConversionContext::ConversionContext(std::unique_ptr<platform::UserInterface> ui) {
    sys.ui = ui ? std::move(ui) : platform::MakeUserInterface();
    sys.codepage = platform::CodePage::FromEnvironment();
}

} // namespace qv97
