/** @file cleanup.cpp The clean-up of last year's client: standard texts, pages and notes that are
 * not carried, a deceased person and the spouse who takes the taxpayer's place. */
#include "conversion/cleanup/cleanup.h"

#include "conversion/cleanup/carried_forms.h"
#include "conversion/cleanup/fichier.h"
#include "conversion/cleanup/tab101.h"
#include "conversion/context/notes_files.h"
#include "model/well_known_fields.h"
#include "multipage/form_map.h"
#include "multipage/page_store.h"

#include <string_view>
#include <vector>

namespace qv97::conversion {

namespace {
// Federal fields of the survivor of a couple.
constexpr int kMaritalStatus = 1; ///< 3: widowed
constexpr double kWidowed = 3;
constexpr std::array<int, 4> kSpouseAmountsDropped = {2816, 2817, 2012, 2013};
constexpr std::array<int, 3> kSpouseTextsDropped = {563, 564, 565};

/// The name without its extension.
std::string_view Stem(std::string_view name) {
    return name.substr(0, name.rfind('.'));
}

/// A standard text of the model or the client: a Fichier name and the extension given.
bool IsStandardText(std::string_view name, std::string_view extension) {
    for (const std::string_view stem : Fichier) {
        // A pattern without wildcards compares the names without regard to case.
        if (platform::MatchDosWildcard(std::string(stem) + "." + std::string(extension), name)) {
            return true;
        }
    }
    return false;
}

/// A note attached to a form: "nnnxxxxx.NOT" whose three leading digits are the form number,
/// plus 300 for the spouse. Returns that number, or -1 for any other name.
int FormNoteNumber(std::string_view name) {
    if (name.size() != 12) {
        return -1;
    }
    int number = 0;
    for (std::size_t i = 0; i < 3; ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return -1;
        }
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

constexpr std::string_view kAllNotes = "????????.NOT";
constexpr std::string_view kAllParked = "????????.MOD";

/// The person's own notes: "IMPRL?" + the person digit + "?.NOT".
std::string PersonNotesPattern(std::uint8_t person) {
    return std::string("IMPRL?") + static_cast<char>('0' + person) + "?.NOT";
}

/// In the federal return of a client with a Quebec return the Quebec pass already dealt with
/// the notes, which both returns share.
bool NotesAlreadyHandled(const ClientModel& c) {
    return c.TypDeclar == kFederal && c.HasQuebecReturn();
}

// ---------------------------------------------------------------------------------------------
// Page lists

/// A list that both returns share: a person's pages of it were already dealt with in the Quebec
/// pass when the federal pass comes to them.
bool SharedByBothReturns(std::uint8_t form, std::uint8_t person) {
    return HeadFor(form, kFederal, person) == HeadFor(form, kQuebec, person);
}

/// Destroys the page list of (form, return, current person), if there is one; the trace
/// records the pages dropped and why.
void DestroyPages(ConversionContext& ctx, std::uint8_t form, char typDeclar,
                  ConversionTrace::DropReason reason) {
    TypFormsPtr pages = GetPtrMultiPage(ctx.pages, ctx.client, form, typDeclar, false);
    if (pages != nullptr) {
        Trace(ctx, [&](ConversionTrace& t) {
            t.forms.push_back({typDeclar, ctx.client.CJ, form,
                               ConversionTrace::FormAction::PagesDropped, reason,
                               NbPageOfMultipage(pages)});
        });
        DetruitPtrMultipage(ctx.pages, ctx.client, pages, form, typDeclar);
    }
}

/// Deletes one note and records why.
void DropNote(ConversionContext& ctx, const platform::DirEntry& entry, const char* why) {
    DeleteNote(ctx, entry.path);
    Trace(ctx, [&](ConversionTrace& t) {
        t.notes.push_back({entry.name, ConversionTrace::NoteAction::Dropped, why});
    });
}

/// Renames one note and records its new name.
void MoveNote(ConversionContext& ctx, const platform::DirEntry& entry, const std::string& name) {
    RenameNote(ctx, entry, name);
    Trace(ctx, [&](ConversionTrace& t) {
        t.notes.push_back({entry.name, ConversionTrace::NoteAction::Renamed, name});
    });
}

constexpr const char* kAttachedToForm = "attached to a form";
constexpr const char* kOfDeceased = "a note of the person who died";

/// Calls f(form) for each form of the current return whose pages belong to one person: the
/// multipage forms but the joint forms of the couple. A list that serves both persons is left
/// out as well: moving its pages from the spouse to the taxpayer would copy it onto itself.
template <typename F>
void ForEachPersonalMultipage(const ClientModel& c, F f) {
    for (int form = 1; form <= kFormNumbers; ++form) {
        const auto number = static_cast<std::uint8_t>(form);
        if (IsMultipage(number, c.TypDeclar) && !kJointForms.Contains(number) &&
            HeadFor(number, c.TypDeclar, kTaxpayer) != HeadFor(number, c.TypDeclar, kSpouse)) {
            f(number);
        }
    }
}

} // namespace

void SwapNotToMod(ConversionContext& ctx, char CodeOperation) {
    if (CodeOperation == '1') {
        // Park the model's standard texts, out of the way of last year's client's notes.
        DeleteNotes(ctx, kAllParked);
        for (const auto& entry : FindNotes(ctx, kAllNotes)) {
            if (IsStandardText(entry.name, "NOT")) {
                RenameNote(ctx, entry, std::string(Stem(entry.name)) + ".MOD");
            }
        }
    } else if (CodeOperation == '2') {
        // The model's texts are this year's: they replace the client's copies.
        for (const auto& entry : FindNotes(ctx, kAllParked)) {
            if (!IsStandardText(entry.name, "MOD")) {
                continue;
            }
            const std::string newName = std::string(Stem(entry.name)) + ".NOT";
            const std::string clientCopy = DirectoryOf(entry) + newName;
            if (ctx.sys.files.Exists(clientCopy)) {
                DeleteNote(ctx, clientCopy);
                Trace(ctx, [&](ConversionTrace& t) {
                    t.notes.push_back({newName, ConversionTrace::NoteAction::ReplacedByModel, {}});
                });
            }
            RenameNote(ctx, entry, newName);
        }
    }
}

void EraseMultipage(ConversionContext& ctx) {
    ClientModel& c = ctx.client;
    for (const char typDeclar : {kFederal, kQuebec}) {
        c.TypDeclar = typDeclar;
        const FormSet& carried = typDeclar == kFederal ? kCarriedFederal : kCarriedQuebec;
        for (const std::uint8_t person : {kTaxpayer, kSpouse}) {
            c.SetPerson(person);
            for (int form = 1; form <= kFormNumbers; ++form) {
                const auto number = static_cast<std::uint8_t>(form);
                if (IsMultipage(number, typDeclar) && !carried.Contains(number)) {
                    DestroyPages(ctx, number, typDeclar, ConversionTrace::DropReason::NotCarried);
                }
            }
        }
    }
    c.SetPerson(kTaxpayer);
    // Notes attached to forms are not carried into this year.
    for (const auto& entry : FindNotes(ctx, kAllNotes)) {
        if (FormNoteNumber(entry.name) >= 0) {
            DropNote(ctx, entry, kAttachedToForm);
        }
    }
}

namespace {

/// The survivor SP inherits the properties the couple held with the deceased CJ: whole shares,
/// no amounts.
void InheritProperties(TableNumerique& N, std::uint8_t CJ, std::uint8_t SP) {
    for (const TypTab101Row& row : Tab101) {
        for (std::size_t col = 0; col < row.size(); ++col) {
            const int field = row[col];
            if (!N[CJ][field].IsZero() || !N[SP][field].IsZero()) {
                N[SP][field] = Real48::FromDouble(kTab101Inherited[col]);
            }
        }
    }
}

/// The survivor SP of the federal return is widowed and no longer prepared with a spouse.
void WidowSurvivor(ConversionContext& ctx, TableNumerique& N, TableAlpha& A, std::uint8_t SP) {
    N[SP][kMaritalStatus] = Real48::FromDouble(kWidowed);
    ctx.federal.Veuf = true;
    N[SP][kSpousePreparedField] = Real48{};
    for (const int field : kSpouseAmountsDropped) {
        N[SP][field] = Real48{};
    }
    for (const int field : kSpouseTextsDropped) {
        A[SP][field].Clear();
    }
}

/// The deceased CJ's own overrides go; those of both persons are the survivor SP's now.
void KeepSurvivorOverrides(TableOveride& over, std::uint8_t CJ, std::uint8_t SP) {
    for (std::uint8_t& flag : over.items) {
        if (flag == CJ + 1) {
            flag = override_code::kNone;
        } else if (flag == override_code::kBoth) {
            flag = static_cast<std::uint8_t>(SP + 1);
        }
    }
}

} // namespace

void DetruitDonnee(ConversionContext& ctx) {
    ClientModel& c = ctx.client;
    TableNumerique& N = *c.N;
    TableAlpha& A = *c.A;
    const std::uint8_t CJ = c.CJ;
    const std::uint8_t SP = c.SP;
    const bool federal = c.TypDeclar == kFederal;

    if (federal) {
        InheritProperties(N, CJ, SP);
    }
    for (Real48& value : N[CJ].items) {
        value = Real48{};
    }
    if (federal) {
        WidowSurvivor(ctx, N, A, SP);
    }
    for (TypAlpha& text : A[CJ].items) {
        text.Clear();
    }
    KeepSurvivorOverrides(*c.TableOver, CJ, SP);
    // Lists both returns share are erased once: in the federal pass after the Quebec pass they
    // may already hold the pages of the survivor who took the taxpayer's place.
    const bool sharedErased = ctx.SharedPagesErased[CJ - 1];
    ForEachPersonalMultipage(c, [&](std::uint8_t form) {
        if (!sharedErased || !SharedByBothReturns(form, CJ)) {
            DestroyPages(ctx, form, c.TypDeclar, ConversionTrace::DropReason::Deceased);
        }
    });
    ctx.SharedPagesErased[CJ - 1] = true;
    if (!NotesAlreadyHandled(c)) {
        for (const auto& entry : FindNotes(ctx, PersonNotesPattern(CJ))) {
            DropNote(ctx, entry, kOfDeceased);
        }
    }
}

void SwitchConjointDsContrib(ConversionContext& ctx) {
    ClientModel& c = ctx.client;
    (*c.N)[kTaxpayer] = (*c.N)[kSpouse];
    (*c.A)[kTaxpayer] = (*c.A)[kSpouse];
    // The spouse's overrides, and those of both, are the taxpayer's alone now.
    for (std::uint8_t& flag : c.TableOver->items) {
        flag = (flag == override_code::kBoth || flag == override_code::kSpouse)
                   ? override_code::kTaxpayer
                   : override_code::kNone;
    }
    ForEachPersonalMultipage(c, [&](std::uint8_t form) {
        c.SetPerson(kSpouse);
        TypFormsPtr spousePages = GetPtrMultiPage(ctx.pages, c, form, c.TypDeclar, false);
        if (spousePages == nullptr) {
            return;
        }
        c.SetPerson(kTaxpayer);
        for (TypFormsPtr page = spousePages; page != nullptr; page = page->Next) {
            LastPage(GetPtrMultiPage(ctx.pages, c, form, c.TypDeclar, true))->Page = page->Page;
        }
        c.SetPerson(kSpouse);
        DetruitPtrMultipage(ctx.pages, c, spousePages, form, c.TypDeclar);
    });
    c.SetPerson(kTaxpayer);

    if (!NotesAlreadyHandled(c)) {
        for (const auto& entry : FindNotes(ctx, PersonNotesPattern(kTaxpayer))) {
            DropNote(ctx, entry, kOfDeceased);
        }
        for (const auto& entry : FindNotes(ctx, PersonNotesPattern(kSpouse))) {
            std::string newName = entry.name;
            newName[6] = '1';
            MoveNote(ctx, entry, newName);
        }
        // The taxpayer's form notes go; the spouse's (numbers 300 to 599) become the taxpayer's.
        const auto formNotes = FindNotes(ctx, kAllNotes);
        for (const auto& entry : formNotes) {
            const int number = FormNoteNumber(entry.name);
            if (number >= 0 && number < 300) {
                DropNote(ctx, entry, kOfDeceased);
            }
        }
        for (const auto& entry : formNotes) {
            const int number = FormNoteNumber(entry.name);
            if (number >= 300 && number < 600) {
                std::string newName = entry.name;
                newName[0] = static_cast<char>(newName[0] - 3);
                MoveNote(ctx, entry, newName);
            }
        }
    }
    c.SetPerson(kSpouse);
}

} // namespace qv97::conversion
