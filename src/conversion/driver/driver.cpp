/** @file driver.cpp The spine of a conversion: command line, load phase, the two passes and the
 * save phase, each a named step in its fixed order. */
#include "conversion/driver/driver.h"

#include "clientstore/client_files.h"
#include "clientstore/host_files.h"
#include "clientstore/names.h"
#include "clientstore/print_setting.h"
#include "clientstore/reader.h"
#include "clientstore/writer.h"
#include "conversion/cleanup/cleanup.h"
#include "conversion/context/notes_files.h"
#include "conversion/driver/failure_report.h"
#include "conversion/driver/file_facts.h"
#include "conversion/driver/host_lock.h"
#include "conversion/driver/step_trace.h"
#include "conversion/federal/federal_rules.h"
#include "conversion/pages/page_rules.h"
#include "conversion/quebec/quebec_rules.h"
#include "conversion/toolkit/person_view.h"
#include "conversion/toolkit/statement_slots.h"
#include "conversion/transfer/transfer.h"
#include "messages/error_reporting.h"
#include "messages/message_file.h"
#include "messages/texts.h"
#include "model/host_parameters.h"
#include "model/restored_on_exit.h"
#include "model/tax_year.h"
#include "model/well_known_fields.h"
#include "multipage/utilities.h"
#include "platform/codepage.h"
#include "platform/files.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <optional>
#include <utility>

namespace qv97::conversion {

namespace {
using conversion::PersonView;

constexpr std::size_t kClientNumberLength = 9;

bool IsSeparator(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

/// The client number as the tables hold it: cut to nine characters, padded with blanks.
std::string ClientNumber(std::string_view parameter) {
    std::string number(parameter.substr(0, kClientNumberLength));
    number.resize(kClientNumberLength, ' ');
    return number;
}

/// The refusal of a client number that is empty or would name a file outside the client
/// directories.
void RefuseClientNumber(ConversionContext& ctx, std::string_view number) {
    const bool empty = number.find_first_not_of(' ') == std::string_view::npos;
    const std::string text =
        empty ? messages::Text(messages::TextId::ClientNumberEmpty, ctx.rep.Language)
              : messages::Text(messages::TextId::ClientNumberNotAFileName, ctx.rep.Language,
                               {platform::CodePage::Utf8ToAnsi(number)});
    messages::Ui(ctx.rep).MessageBox(0, text, messages::Caption(ctx.rep.Language),
                                     platform::mb::kOk | platform::mb::kIconStop);
}

/// This year's file of the client, whatever the year digit of the loads.
std::string ThisYearsFile(const ConversionContext& ctx) {
    return ctx.PathCurrentYear +
           ClientFileName(ctx.client.NoClient.view(), ctx.client.EditionCode(), kThisYearDigit);
}

std::string LastYearsFile(const ConversionContext& ctx) {
    return CompFileNameLastYear(ctx.store, ctx.PathLastYear, ctx.client.NoClient.view());
}

/// Last year's client had no file, so the model client stands in for it: a new client, unless
/// this year already has a file for it, which a client made from the model alone never replaces.
/// A look for this year's file that fails is no answer: nothing is made from the model then.
/// Nothing when the conversion goes on; otherwise how the run stops (reported).
std::optional<ExitStatus> StopBeforeTheModelReplaces(ConversionContext& ctx) {
    if (!ctx.store.ModelStoodIn) {
        return std::nullopt;
    }
    const std::optional<bool> there = ctx.sys.files.LookFor(ThisYearsFile(ctx));
    if (!there) {
        ctx.rep.failure.reset();
        return ReportFailure(ctx, messages::TextId::NotConverted, ExitStatus::SaveFailed,
                             ctx.sys.files.IoResult(), ThisYearsFile(ctx));
    }
    if (!*there) {
        return std::nullopt;
    }
    ShowStop(ctx, messages::Text(messages::TextId::ModelWouldReplace, ctx.rep.Language,
                                 {ShownClient(ctx), ShownPath(LastYearsFile(ctx)),
                                  ShownPath(ThisYearsFile(ctx))}));
    return ExitStatus::ModelWouldReplace;
}

/// The tables of one return, and the model copy that starts its work tables.
struct PassSetting {
    char TypDeclar;
    std::unique_ptr<TableNumerique> ClientModel::*numeric;
    std::unique_ptr<TableAlpha> ClientModel::*alpha;
    SparseTable<TableNumerique> ConversionContext::*numericModel;
    SparseTable<TableAlpha> ConversionContext::*alphaModel;
};

constexpr PassSetting kQuebecPass{kQuebec, &ClientModel::NTp1, &ClientModel::ATp1,
                                  &ConversionContext::NTp1Model, &ConversionContext::ATp1Model};
constexpr PassSetting kFederalPass{kFederal, &ClientModel::NT1, &ClientModel::AT1,
                                   &ConversionContext::NT1Model, &ConversionContext::AT1Model};

/// A work table of a pass: last year's table of the return converted before (or a new table
/// for the first pass), cleared, with this year's model of the return written over it.
template <typename Table>
void StartWorkTable(std::unique_ptr<Table>& work, const SparseTable<Table>& model) {
    if (!work) {
        work = std::make_unique<Table>();
    }
    ClearTable(*work);
    model.CopyInto(*work);
}

/// One pass over a return (ProcessConvertion, "run the conversion"): the work tables start from
/// this year's model, the steps fill them, and they become the return's tables.
void ProcessConvertion(ConversionContext& ctx, const PassSetting& pass) {
    ClientModel& c = ctx.client;
    c.SelectDeclaration(pass.TypDeclar);
    StartWorkTable(ctx.N2, ctx.*pass.numericModel);
    StartWorkTable(ctx.A2, ctx.*pass.alphaModel);
    TransfertData(ctx);
    if (c.HasQuebecReturn()) {
        conversion::Tp1LastYearToT1CurrentYear(ctx);
    }
    // The return now holds this year's values only: whatever no step carried is gone. The work
    // tables become the return's tables, and last year's tables are the spare work tables.
    std::swap(c.*pass.numeric, ctx.N2);
    std::swap(c.*pass.alpha, ctx.A2);
    c.SelectTables(pass.TypDeclar);
}

/// The federal multipage forms converted after the statements, in their order.
constexpr std::uint8_t kFederalPageFormsAfterStatements[] = {97,  103, 106, 63,  108, 120,
                                                             122, 129, 141, 220, 165, 171};
/// The Quebec multipage forms whose pages are filtered, in their order.
constexpr std::uint8_t kQuebecPageForms[] = {71, 72, 73, 74, 75, 165};

/// The conversion steps of one person of the federal return, in their fixed order.
void ConvertPersonT1(ConversionContext& ctx, const PersonView& p) {
    KeepLastYearsForm220(p);
    TransfertDataNumT1(ctx);
    TransfertDataAlphaT1(ctx);
    ExceptionT1(p);
    TransfertTo174T1(p);
    for (const std::uint8_t form : {8, 44, 50}) {
        TracedConvMulti(p, form);
    }
    // Each statement form receives the reserves of its T1139 form just before its pages are
    // converted.
    for (std::uint8_t statement = 71; statement <= 75; ++statement) {
        if (const StatementForm* form = StatementOfForm(statement); form != nullptr) {
            TracedPageStep(p, form->t1139, [&] { ConvT1139(p, form->t1139); });
        }
        TracedConvMulti(p, statement);
    }
    for (const std::uint8_t form : kFederalPageFormsAfterStatements) {
        TracedConvMulti(p, form);
    }
    Form019(p);
    Form078(p);
    TracedPageStep(p, 220, [&] { Form220(p); });
    TraceFormsFilledByRules(ctx, p);
}

/// The federal steps of the couple, once after the persons: the joint form 180, the gifts and
/// the medical expenses, then for a client with a Quebec return the Alt-Q selections.
void ConvertCoupleT1(ConversionContext& ctx, const PersonView& lastPerson) {
    TracedConvMulti(lastPerson, 180);
    ConvDonsDeCharite(ctx);
    ConvFraisMedicaux(ctx);
    if (ctx.client.HasQuebecReturn()) {
        TransfertAltQT1(ctx);
        TransfertAltQ106(ctx);
        TransfertAltQ071(ctx);
        TransfertAltQ072(ctx);
        TransfertAltQ073(ctx);
        TransfertAltQ074(ctx);
        TransfertAltQ075(ctx);
        TransfertAltQ165(ctx);
    }
}

/// The conversion steps of one person of the Quebec return, in their fixed order.
void ConvertPersonTp1(ConversionContext& ctx, const PersonView& p) {
    TransfertDataNumTP1(ctx);
    TransfertTo174Tp1(p);
    ExceptionTp1(p);
    for (const std::uint8_t form : kQuebecPageForms) {
        TracedPageStep(p, form, [&] { ConvMultiTp1(p, form); });
    }
    ctx.quebec.N1372[p.Person()] = p.RawN(kQuebecKeepingTestField);
    TraceFormsFilledByRules(ctx, p);
}

/// A person who died last year is erased from the current return, the spouse first; when it is
/// the taxpayer, the surviving spouse takes the taxpayer's place.
void EraseDeceased(ConversionContext& ctx, int deceasedField) {
    ClientModel& c = ctx.client;
    if (!(*c.N)[2][deceasedField].IsZero()) {
        c.SetPerson(2);
        Trace(ctx, [&](ConversionTrace& t) { t.deceased.push_back({c.TypDeclar, 2, false}); });
        DetruitDonnee(ctx);
    }
    if (!(*c.N)[1][deceasedField].IsZero()) {
        c.SetPerson(1);
        Trace(ctx, [&](ConversionTrace& t) { t.deceased.push_back({c.TypDeclar, 1, true}); });
        DetruitDonnee(ctx);
        SwitchConjointDsContrib(ctx);
    }
}

/// One person is converted when either died last year (the survivor's data alone go on), else
/// both.
int PersonsToConvert(ConversionContext& ctx, int deceasedField) {
    ClientModel& c = ctx.client;
    const bool taxpayerDied = !(*c.N)[1][deceasedField].IsZero();
    const bool spouseDied = !(*c.N)[2][deceasedField].IsZero();
    return (taxpayerDied || spouseDied) ? 1 : 2;
}

} // namespace

std::vector<std::string> SplitParameters(const std::vector<std::string>& arguments) {
    std::vector<std::string> parameters;
    for (const auto& argument : arguments) {
        std::size_t i = 0;
        while (i < argument.size()) {
            while (i < argument.size() && IsSeparator(argument[i])) {
                ++i;
            }
            const std::size_t start = i;
            while (i < argument.size() && !IsSeparator(argument[i])) {
                ++i;
            }
            if (i > start) {
                parameters.push_back(argument.substr(start, i - start));
            }
        }
    }
    return parameters;
}

StartOutcome TakeParameters(ConversionContext& ctx, const std::vector<std::string>& parameters,
                            std::uint16_t& status) {
    const auto parameter = [&parameters](std::size_t n) {
        return n <= parameters.size() ? parameters[n - 1] : std::string();
    };
    ClientStore& s = ctx.store;
    ctx.rep.ProgPath = WithTrailingSeparator(platform::FileServices::CurrentDirectory());
    s.ExecutePath = parameter(1);
    s.SwapFile = TemporaryDirectoryOf(s.ExecutePath);
    s.ProductCode = ctx.settings.productCode;
    s.WindowsDir = ctx.settings.windowsDir;

    // The client is named in the report of a parameter file that cannot be read.
    const std::string number = ClientNumber(parameter(4));
    if (IsSafeClientNumber(number)) {
        ctx.client.NoClient.Assign(number);
    }
    status = IOParam(s, 1);
    if (status != 0) {
        return StartOutcome::NoHostParameters;
    }
    ctx.rep.Language = ctx.client.LanguageCode();
    ctx.client.TypDeclar = kFederal;

    // A directory typed without its final separator is still that directory.
    ctx.PathLastYear = WithTrailingSeparator(parameter(2));
    ctx.PathCurrentYear = WithTrailingSeparator(parameter(3));
    ctx.PathModelCurrentYear = ctx.PathCurrentYear;
    if (!IsSafeClientNumber(number)) {
        RefuseClientNumber(ctx, number);
        return StartOutcome::Refused;
    }
    ctx.client.NoClient.Assign(number);
    return StartOutcome::Ready;
}

ExitStatus AppelProcessConvertion(ConversionContext& ctx) {
    if (const std::uint16_t status = Chargement(ctx); status != 0) {
        return ReportFailure(ctx, messages::TextId::NotConverted, ExitStatus::LoadFailed, status,
                             ctx.rep.CurrentFile);
    }
    if (const std::optional<ExitStatus> stop = StopBeforeTheModelReplaces(ctx)) {
        return *stop;
    }
    if (ctx.client.HasQuebecReturn()) {
        ProcessConvertionTp1(ctx);
    }
    ProcessConvertionT1(ctx);
    ctx.rep.failure.reset();
    if (const std::uint16_t status = Sauvegarde(ctx); status != 0) {
        return ReportFailure(ctx, messages::TextId::NotSaved, ExitStatus::SaveFailed, status,
                             ThisYearsFile(ctx));
    }
    return ExitStatus::Converted;
}

namespace {

/// For a caller that expects a client number (ExpectedNumber): 0 when last year's file just
/// loaded is still there and holds that client, otherwise the failure, recorded for its file.
std::uint16_t CheckLoadedNumber(ConversionContext& ctx) {
    const ClientStore& s = ctx.store;
    if (ctx.ExpectedNumber.empty()) {
        return 0;
    }
    const std::string file = LastYearsFile(ctx);
    const auto shown = [](std::string number) {
        number.erase(number.find_last_not_of(' ') + 1);
        return platform::CodePage::AnsiToUtf8(number);
    };
    std::uint16_t status = 0;
    if (s.ModelStoodIn) {
        ctx.LoadRefusal = "last year's file " + platform::DisplayPath(file) +
                          " is gone since the office was listed";
        status = platform::status::kFileNotFound;
        ctx.rep.failure = messages::FileFailure{file, status, std::nullopt};
    } else if (s.LoadedNumber != ctx.ExpectedNumber) {
        ctx.LoadRefusal = platform::DisplayPath(file) + " holds client " + shown(s.LoadedNumber) +
                          " since the office was listed, not client " + shown(ctx.ExpectedNumber);
        status = platform::status::kDiskRead;
        messages::RecordFileFailure(ctx.rep, file, status, messages::TextId::OtherClient);
    }
    return status;
}

} // namespace

std::uint16_t Chargement(ConversionContext& ctx) {
    ClientModel& c = ctx.client;
    ClientStore& s = ctx.store;
    std::uint16_t status = 0;
    // One operation on the disk: the notes directory is looked at once for all its steps.
    const platform::FileServices::Operation operation(ctx.sys.files);

    c.TypDeclar = kFederal;
    c.AllocateTables(); // the tables come cleared (InitTabNum, InitTabAlpha)
    const PString<9> number = c.NoClient;

    s.Conversion = false;
    // The client's number comes back however the model's part of the load ends: every report of
    // the run names the client, never the model.
    model::RestoredOnExit<PString<9>> client(c.NoClient);
    c.NoClient.Assign(kModelClient1);
    LoadClient(s, ctx.PathModelCurrentYear, status, kThisYearShort);
    ctx.LoadStatus = status;
    if (status != 0) {
        return status; // without this year's model nothing can be converted
    }
    SwapNotToMod(ctx, '1');

    ctx.NT1Model = SparseTable<TableNumerique>(*c.NT1);
    ctx.AT1Model = SparseTable<TableAlpha>(*c.AT1);
    ctx.NTp1Model = SparseTable<TableNumerique>(*c.NTp1);
    ctx.ATp1Model = SparseTable<TableAlpha>(*c.ATp1);

    c.NoClient = number;
    client.Release();
    s.Conversion = true;
    InitTabNum(c);
    InitTabAlpha(c);
    LoadClient(s, ctx.PathLastYear, status, kLastYearShort);
    if (status == 0) {
        status = CheckLoadedNumber(ctx);
    }
    ctx.LoadStatus = status;
    if (status != 0) {
        return status; // a client that was not read whole is not converted
    }
    Trace(ctx, [&](ConversionTrace& t) {
        t.ModelStoodIn = s.ModelStoodIn;
        t.damage = s.Damage;
        std::vector<std::string> notes;
        for (const auto& entry : FindNotes(ctx, "*.NOT")) {
            notes.push_back(entry.name);
        }
        t.lastYear = FactsOfClient(c, ctx.pages, std::move(notes), TableSide::LastYear);
        t.SelectionsLastYear = t.lastYear.selections;
    });
    SwapNotToMod(ctx, '2');
    EraseMultipage(ctx);

    InitTableTransfert(c, false);
    ctx.quebec.ConvAltQ = std::make_unique<TransfertSel>(*c.TransSel);
    InitPointeur(ctx);
    ctx.federal.TabOver508 = (*c.TableOverT1)[508];
    ctx.federal.TabOver2180 = (*c.TableOverT1)[2180];
    InitTabOver(c);
    return 0;
}

void InitPointeur(ConversionContext& ctx) {
    ClientModel& c = ctx.client;
    InitTabInput(c);
    InitTabF9(c);
    for (auto& row : c.TabInputMulti->items) {
        row.items.fill(false);
    }
    InitNoFormInput(c);
}

void ProcessConvertionTp1(ConversionContext& ctx) {
    ProcessConvertion(ctx, kQuebecPass);
}

void ProcessConvertionT1(ConversionContext& ctx) {
    ProcessConvertion(ctx, kFederalPass);
}

void TransfertData(ConversionContext& ctx) {
    ClientModel& c = ctx.client;
    const SelectionGuard keptSelection(c);
    const bool federal = c.TypDeclar == kFederal;
    if (federal) {
        ctx.federal.Veuf = false;
    }
    const int deceasedField = federal ? kDeceasedT1 : kDeceasedTp1;
    const int persons = PersonsToConvert(ctx, deceasedField);
    ctx.PersonsConverted = persons;
    if (federal) {
        Trace(ctx, [&](ConversionTrace& t) { t.PersonsConverted = persons; });
    }
    EraseDeceased(ctx, deceasedField);
    for (int person = 1; person <= persons; ++person) {
        c.SetPerson(static_cast<std::uint8_t>(person));
        const PersonView p(ctx, c.CJ);
        if (federal) {
            ConvertPersonT1(ctx, p);
        } else {
            ConvertPersonTp1(ctx, p);
        }
    }
    if (federal) {
        ConvertCoupleT1(ctx, PersonView(ctx, static_cast<std::uint8_t>(persons)));
    } else {
        conversion::TransfertAltQTp1(ctx);
    }
}

std::uint16_t Sauvegarde(ConversionContext& ctx) {
    ClientModel& c = ctx.client;
    std::uint16_t status = 0;
    const platform::FileServices::Operation operation(ctx.sys.files);
    c.TypDeclar = kFederal;
    ctx.store.Conversion = false;
    c.Converti = true;
    c.DataCode = true;
    Trace(ctx, [&](ConversionTrace& t) { t.Widowed = ctx.federal.Veuf; });
    // The facts of this year's file are read from the records written, as a load would read them.
    std::vector<FicClient> written;
    if (ctx.trace != nullptr) {
        ctx.store.SavedRecords = &written;
    }
    SaveClient(ctx.store, ctx.PathCurrentYear, c.NoClient.view(), status);
    ctx.store.SavedRecords = nullptr;
    ctx.SaveStatus = status;
    if (status == 0) {
        Trace(ctx, [&](ConversionTrace& t) {
            t.thisYear = FactsOfRecords(ctx, written);
            t.SelectionsRebuilt = t.thisYear.selections;
        });
    }

    c.ReleaseTables();
    ctx.NT1Model = {};
    ctx.AT1Model = {};
    ctx.NTp1Model = {};
    ctx.ATp1Model = {};
    ctx.N2.reset();
    ctx.A2.reset();
    ctx.quebec.ConvAltQ.reset();
    return status;
}

ExitStatus ConvertClient(ConversionContext& ctx) {
    // What an interrupted save left beside this year's file is put in order first: whether the
    // client has a file of this year decides what the load may do.
    ctx.rep.failure.reset();
    if (const std::string file = ThisYearsFile(ctx); RecoverInterruptedSave(ctx.store, file) != 0) {
        return ReportFailure(ctx, messages::TextId::NotConverted, ExitStatus::SaveFailed, 0, file);
    }
    ctx.rep.failure.reset();
    return AppelProcessConvertion(ctx);
}

} // namespace qv97::conversion
