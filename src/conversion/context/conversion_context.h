/** @file conversion_context.h Everything one conversion works on: the platform, the client and
 * its page lists, the client file store, the command line and the tables and values that the
 * driver and the rules keep between the phases. */
#pragma once

#include "clientstore/client_store.h"
#include "conversion/context/trace.h"
#include "conversion/context/vocabulary.h"
#include "messages/reporting.h"
#include "model/client_model.h"
#include "model/page.h"
#include "multipage/page_store.h"
#include "platform/services.h"
#include "platform/settings.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace qv97::conversion {

inline constexpr int kTp1ToT1Values = 45;

/// Values the federal rules keep between the steps of a conversion.
struct FederalCarry {
    std::uint8_t TabOver508 = 0;  ///< last year's override of federal field 508
    std::uint8_t TabOver2180 = 0; ///< last year's override of federal field 2180
    bool Veuf = false; ///< one person of the couple died last year; the survivor is widowed
    /// Per person: last year's first page of form 220 as it was loaded, kept before the page
    /// pass rebuilds the form (none when the person had no form 220).
    OneBased<std::optional<Forms>, kPersons> Form220LastYear;
};

/// Values the Quebec pass captures for the steps that follow it, the federal pass among them.
struct QuebecCarry {
    std::unique_ptr<TransfertSel> ConvAltQ; ///< the Alt-Q selections rebuilt for this year
    /// Last year's Quebec fields 1372, 3744 and 2889 of each person.
    OneBased<Real48, kPersons> N1372, N3744, N2889;
    /// Last year's Quebec values that become federal ones this year, per person.
    OneBased<OneBased<Real48, kTp1ToT1Values>, kPersons> ValeurTp1ToT1;
    OneBased<OneBased<TypAlpha, kTp1ToT1Values>, kPersons> AlphaTp1ToT1;
};

/// The state of one conversion; each run (and each test, each worker of a batch) builds its own.
struct ConversionContext {
    /// A context with the given user interface (the one the environment chooses when null).
    explicit ConversionContext(std::unique_ptr<platform::UserInterface> ui = nullptr);
    /// A context of a run with the settings read at its start, and the user interface they
    /// choose when `ui` is null.
    ConversionContext(const platform::Settings& runSettings,
                      std::unique_ptr<platform::UserInterface> ui);

    platform::Settings settings; ///< read once when the program starts
    platform::Services sys;
    messages::Reporting rep{sys};
    ClientModel client;
    PageStore pages;
    ClientStore store{rep, client, pages};

    // The command line (the host directory is store.ExecutePath).
    std::string PathLastYear;
    std::string PathCurrentYear;
    std::string PathModelCurrentYear;

    // Tables of the driver: copies of this year's model client, taken once it is loaded and
    // kept as the cells it holds, and the work tables of a pass, which start as the model of
    // the return being converted.
    SparseTable<TableNumerique> NT1Model, NTp1Model;
    SparseTable<TableAlpha> AT1Model, ATp1Model;
    std::unique_ptr<TableNumerique> N2;
    std::unique_ptr<TableAlpha> A2;

    /// Persons the current pass converts: 2, or 1 when one of the couple died last year.
    int PersonsConverted = 2;
    FederalCarry federal; ///< values the federal rules keep between their steps
    QuebecCarry quebec;   ///< values the Quebec pass keeps for later steps
    /// Per person: the page lists both returns share were erased with the person's data this
    /// run (the Quebec pass does it for both returns).
    std::array<bool, kPersons> SharedPagesErased{};

    /// The status of loading last year's client (0 = loaded) and of saving this year's file.
    std::uint16_t LoadStatus = 0;
    std::uint16_t SaveStatus = 0;

    /// For a caller that took the client's number from its file of last year (a batch, which
    /// lists the office first): that number, nine characters. The load then fails unless the
    /// file is still there and its first record still holds that client (a file replaced
    /// meanwhile, by a restore or a sync, is another client's), with the reason in `LoadRefusal`.
    std::string ExpectedNumber;
    std::string LoadRefusal;

    /// What the conversion did to the client, recorded only when this points to a trace.
    ConversionTrace* trace = nullptr;
};

/// Records into the context's trace, when there is one: `record(trace)`.
template <typename Record>
void Trace(ConversionContext& ctx, Record&& record) {
    if (ctx.trace != nullptr) {
        record(*ctx.trace);
    }
}

} // namespace qv97::conversion
