/** @file reader.cpp Reading client files: the record streams of the tables, of the multipage
 * pages and of the notes, and the opening of a client's file with the model-client fallback. */
#include "clientstore/reader.h"

#include "clientstore/client_files.h"
#include "clientstore/host_files.h"
#include "clientstore/names.h"
#include "clientstore/print_setting.h"
#include "clientstore/scrambling.h"
#include "messages/error_reporting.h"
#include "messages/message_file.h"
#include "messages/texts.h"
#include "model/host_parameters.h"
#include "model/restored_on_exit.h"
#include "model/tax_year.h"
#include "model/well_known_fields.h"
#include "multipage/form_map.h"
#include "multipage/page_store.h"
#include "multipage/utilities.h"
#include "platform/ascii_case.h"
#include "platform/codepage.h"
#include "platform/files.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace qv97::store {

namespace {

/// The byte that ends the text of a note file: the host reads a note up to it.
constexpr std::uint8_t kNoteEof = 0x1A;

constexpr std::string_view kUnnamedClient = "?????????";
constexpr std::string_view kNoEfileStatus = "00000000000000";
constexpr std::uint8_t kEndOfFileMark = 26;
constexpr std::uint8_t kMaxOverrideCode = 3;

// Numbered messages of the message file.
constexpr std::int16_t kMsgLoadingClient = 121;
constexpr std::int16_t kMsgLoadingModel = 122;
constexpr std::int16_t kMsgOtherProduct = 245;

/// The state of one multipage stream that carries from record to record of its kind.
struct PageStream {
    bool overrideReading = false; ///< entries after marker 32764 are page overrides
    int overrideIndex = 1;        ///< next element of RecDest.O to fill
    bool skipForm = false;        ///< the form marker named no list: ignore up to the next one
    bool skipPage = false;        ///< the page marker was out of range: ignore up to the next one
};

/// What the reader saw of the stream of one kind of record, to tell a stream that ends where a
/// sound file never ends one.
struct StreamEnd {
    bool present = false;  ///< the file holds records of the kind
    bool complete = false; ///< the stream reached a point where a sound file may end it
    bool lastFull = false; ///< the entry list of its last record ran to the record's end
};

/// The reading of one client file held in memory, with the working state that lives as long as
/// the reading.
struct Reader {
    Reader(ClientStore& store, std::span<const FicClient> file, NoteSink& sink, bool messages,
           bool printCmdSetting)
        : s(store), c(store.client), notes(sink), records(file), showMessages(messages),
          printCmd(printCmdSetting) {}

    ClientStore& s;
    ClientModel& c;
    NoteSink& notes;
    // The reading state of a table stream's Alt-Q selections and override entries.
    std::uint8_t IndTransf = 0; ///< entry of the selection being read: 1, 2 or 3; 0 none
    bool TabOveride = false;    ///< the numeric entries being read are override codes
    /// Multipage record kinds 'I'..'N' already read whole during the load.
    std::array<bool, 6> FlagMulti{};
    std::span<const FicClient> records;
    bool showMessages = true;
    bool printCmd = false; ///< the print-command setting, read once for the load
    std::size_t next = 0;  ///< index of the next record to read
    char TypDuRecord = 0;  ///< kind of the record being read
    /// RecDest holds data of the numeric (SaveRecordNum) or text (SaveRecordAlp) page stream
    /// that are not yet stored in their page.
    bool SaveRecordNum = false;
    bool SaveRecordAlp = false;
    /// The entry list of the current page record ended before its last entry: its page is
    /// complete. A full record leaves the page to be continued by the next record of the kind.
    bool EndLoad = false;
    Forms RecDest{}; ///< the page being assembled
    /// The last person marker was not 1 or 2: its entries are ignored up to the next one.
    bool personIgnored = false;
    /// A 125th Alt-Q selection and the entries that belong to it are dropped.
    bool selectionDropped = false;
    PageStream stream;
    int pagesAppended = 0;
    std::vector<std::string> refusedNotes;
    std::vector<std::uint8_t> noteBytes; ///< the note being recreated, its chunks put together
    /// RecDest is known to be all clear: nothing was stored in it since it was last cleared.
    bool recDestClear = false;
    /// The streams seen, by kind of record.
    std::array<StreamEnd, 128> streams{};
    int unknownRecords = 0;

    StreamEnd& Stream(char kind) { return streams[static_cast<unsigned char>(kind) & 0x7FU]; }
};

/// Clears RecDest for the next page, unless nothing was put in it since it was last cleared.
void ClearRecDest(Reader& r) {
    if (!r.recDestClear) {
        InitRecSummary(r.RecDest);
        r.recDestClear = true;
    }
}

/// A name fit to be shown: control characters become "?".
std::string Printable(std::string_view name) {
    std::string out(name);
    for (char& ch : out) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 32 || c == 127) {
            ch = '?';
        }
    }
    return out;
}

void ReportRefusedName(ClientStore& s, messages::TextId what, messages::TextId effect,
                       std::string_view name) {
    const char language = s.rep.Language;
    messages::MessageWindow(messages::WaitingUi(s.rep), s.rep.MainWindow,
                            messages::Text(messages::TextId::ErrorCaption, language),
                            messages::Text(what, language) + Printable(name),
                            messages::Text(effect, language));
}

void ShowMessage(ClientStore& s, std::int16_t number) {
    std::string reply;
    messages::FicMessage.Message(s.rep, number, reply);
}

char KindDeclaration(char kind) {
    return (kind == kind::kPageNumTp1 || kind == kind::kPageAlpTp1) ? kQuebec : kFederal;
}

bool IsPageKind(char kind) {
    return kind >= kind::kPageNumT1 && kind <= kind::kPageAlpCommon;
}

bool IsNumericPageKind(char kind) {
    return kind == kind::kPageNumT1 || kind == kind::kPageNumTp1 || kind == kind::kPageNumCommon;
}

// ---------------------------------------------------------------------------------------------
// First record

/// Sets the four form flag tables from the packed bytes of the first record; a clear bit leaves
/// its flag as the load cleared it.
void LoadTabInput(const std::array<std::uint8_t, kFormNumbers>& packedFlags, ClientModel& c) {
    TypInputArray* const tables[] = {c.TabInput.get(), c.TabF9.get(), c.TabInputTp1.get(),
                                     c.TabF9Tp1.get()};
    for (int f = 1; f <= kFormNumbers; ++f) {
        const std::uint8_t packed = packedFlags[static_cast<std::size_t>(f - 1)];
        for (int bit = 0; bit < 8; ++bit) {
            if ((packed & (1U << bit)) != 0) {
                (*tables[bit / 2])[1 + bit % 2][f] = true;
            }
        }
    }
}

/// A file of another product: message 245 and status 100; the first record is still read.
void CanLoadFile(Reader& r, char SoftWare) {
    if (SoftWare != r.s.ProductCode) {
        if (r.showMessages) {
            ShowMessage(r.s, kMsgOtherProduct);
        }
        messages::RecordFileFailure(r.s.rep, r.s.rep.CurrentFile, platform::status::kDiskRead,
                                    messages::TextId::OtherProduct);
        r.s.Result = platform::status::kDiskRead;
    }
}

/// The identity values and form flags of the client, from the fields of its first record.
void LoadFirstRecord(Reader& r, const FirstRecord& first) {
    ClientModel& c = r.c;
    std::string password = EncryptDecryptPswd(first.MotPasse.view());
    RightTrim(password);
    c.MotPasse.Assign(password);
    c.ImprimeConjoint = first.ImprimeConj;
    c.EFilingCj = first.EFilingCj;
    c.EFilingSp = first.EFilingSp;
    c.EFilingCjQc = first.EFilingCjQc;
    c.EFilingSpQc = first.EFilingSpQc;
    c.SEND = first.Send;
    PString<14> efile = first.Efile;
    if (efile.empty()) {
        efile.Assign(kNoEfileStatus);
    }
    c.EFileStatut.Assign(efile.view());
    c.Converti = first.Converti;
    c.TypeProduit = first.SoftWare;
    LoadTabInput(first.TabInput, c);
    c.RandCode = first.RandCode;
    if (c.TypDeclar == kFederal) {
        (*c.AT1)[1][kEfileStatusField].Assign(efile.view());
    }
    c.DateImpression = first.DateImpression;
}

// ---------------------------------------------------------------------------------------------
// Table records

/// A person marker of the table and page streams: CJ for 1 or 2, otherwise the entries up to
/// the next person marker are ignored.
bool TakePerson(Reader& r, std::int32_t person) {
    r.personIgnored = person != 1 && person != 2;
    if (!r.personIgnored) {
        r.c.SetPerson(static_cast<std::uint8_t>(person));
    }
    return !r.personIgnored;
}

/// The selection being filled, or null when it was dropped.
TypTransfert* CurrentSelection(Reader& r) {
    if (r.selectionDropped || !TransfertSel::InRange(r.c.NbTrans)) {
        return nullptr;
    }
    return &(*r.c.TransSel)[r.c.NbTrans];
}

/// Starts the next Alt-Q selection; past the 124th it is dropped.
TypTransfert* NextSelection(Reader& r) {
    r.selectionDropped = r.c.NbTrans >= kTransferSelections;
    if (r.selectionDropped) {
        return nullptr;
    }
    ++r.c.NbTrans;
    return CurrentSelection(r);
}

Real48 WithoutTransZero(const Real48& v) {
    return v.SameBytes(TransZero) ? Real48{} : v;
}

/// An entry of the Alt-Q selections: IndTransf tells which of the three entries of a selection
/// it is (1: NoPage and NoForm, 2: NoElem and Valeur, 3: the person of a further selection that
/// comes without its marker and keeps the AltQPressed it had).
void SelectionEntry(Reader& r, const NumEntry& entry) {
    switch (r.IndTransf) {
    case 1:
        if (TypTransfert* sel = CurrentSelection(r)) {
            sel->NoPage = static_cast<std::uint8_t>(entry.pos);
            sel->NoForm = static_cast<std::uint8_t>(TruncValue(entry.valeur));
        }
        r.IndTransf = 2;
        break;
    case 2:
        if (TypTransfert* sel = CurrentSelection(r)) {
            sel->NoElem = entry.pos;
            sel->Valeur = WithoutTransZero(entry.valeur);
        }
        r.IndTransf = 3;
        break;
    case 3:
        if (TypTransfert* sel = NextSelection(r)) {
            sel->cj = static_cast<std::uint8_t>(TruncValue(entry.valeur));
        }
        r.IndTransf = 1;
        break;
    default:
        break; // not inside a selection
    }
}

/// An entry that is neither a marker nor part of a selection: an override code after the
/// override marker, a value otherwise (the print-command fields left alone when `keepPrintCmd`).
void FieldEntry(Reader& r, const NumEntry& entry, bool keepPrintCmd) {
    ClientModel& c = r.c;
    const std::int16_t pos = entry.pos;
    const Real48& valeur = entry.valeur;
    if (r.TabOveride) {
        if (TableOveride::InRange(pos)) {
            const std::int32_t code = TruncValue(valeur);
            (*c.TableOver)[pos] =
                (code >= 0 && code <= kMaxOverrideCode) ? static_cast<std::uint8_t>(code) : 0;
        }
    } else if (OneBased<Real48, kNumericFields>::InRange(pos)) {
        const bool skipped =
            keepPrintCmd && (pos == kPrintCmdFields[0] || pos == kPrintCmdFields[1]);
        if (!skipped) {
            (*c.N)[c.CJ][pos] = WithoutTransZero(valeur);
        }
    }
}

/// Loads one numeric table record (ChargeTabNum: "load the numeric table") of the return: values,
/// override codes and Alt-Q selections, by the markers of the stream.
void ChargeTabNum(Reader& r, const FicClient& rec, char TypDeclar) {
    ClientModel& c = r.c;
    c.SelectTables(TypDeclar);
    const bool keepPrintCmd = TypDeclar == kFederal && r.printCmd;
    StreamEnd& stream = r.Stream(rec.typ);
    stream.present = true;
    bool end = false;
    for (int k = 1; k <= kNumEntries && !end; ++k) {
        const NumEntry entry{rec.NumPos(k), rec.NumValeur(k)};
        // Every table written holds the override marker after the values of both persons.
        stream.complete = stream.complete || entry.pos == table_marker::kOverrides;
        if (entry.pos == table_marker::kPerson) {
            TakePerson(r, TruncValue(entry.valeur));
            r.TabOveride = false;
            r.IndTransf = 0;
        } else if (r.personIgnored) {
            // Entries of a person that is neither the taxpayer nor the spouse.
        } else if (entry.pos == table_marker::kOverrides) {
            r.TabOveride = true;
            r.IndTransf = 0;
        } else if (entry.pos == table_marker::kSelection) {
            if (TypTransfert* sel = NextSelection(r)) {
                sel->AltQPressed = true;
                sel->cj = static_cast<std::uint8_t>(TruncValue(entry.valeur));
            }
            r.IndTransf = 1;
            r.TabOveride = false;
        } else if (r.IndTransf >= 1 && r.IndTransf <= 3 && !r.TabOveride) {
            SelectionEntry(r, entry);
        } else {
            FieldEntry(r, entry, keepPrintCmd);
        }
        // The list ends at the first entry after one whose value is zero.
        end = k + 1 <= kNumEntries && rec.NumValeur(k + 1).IsZero();
    }
}

/// Loads one text table record (ChargeTabAlpha: "load the text table") of the return, its texts
/// unscrambled when DataCode and converted from the OEM code page.
void ChargeTabAlpha(Reader& r, const FicClient& rec, bool DataCode, char TypDeclar) {
    ClientModel& c = r.c;
    c.SelectTables(TypDeclar);
    const auto& codepage = r.s.rep.sys.codepage;
    StreamEnd& stream = r.Stream(rec.typ);
    stream.present = true;
    bool end = false;
    for (int k = 1; k <= kAlphaEntries && !end; ++k) {
        const std::int16_t pos = rec.AlpPos(k);
        const TypAlpha stored = rec.AlpValeur(k);
        const std::string text =
            DataCode ? DecoderAlpha(stored.view(), c.RandCode, c.NoClient.view()) : stored.str();
        if (pos == table_marker::kPerson) {
            std::int32_t person = 0;
            const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), person);
            if (ec != std::errc{} || ptr != text.data() + text.size()) {
                person = 0; // not a number: an unknown person
            }
            // Every table written holds the spouse's marker, even for a client without one.
            stream.complete = stream.complete || person == 2;
            TakePerson(r, person);
        } else if (!r.personIgnored && OneBased<TypAlpha, kAlphaFields>::InRange(pos)) {
            TypAlpha& slot = (*c.A)[c.CJ][pos];
            if (text == TransNull) {
                slot.Assign("");
            } else {
                slot.Assign(codepage.OemToAnsi(text));
            }
        }
        end = k + 1 <= kAlphaEntries && rec.AlpValeur(k + 1).empty();
    }
}

// ---------------------------------------------------------------------------------------------
// Multipage records

/// The form's list for the current person, its first page or null.
TypFormsPtr FormList(Reader& r, char declaration) {
    return GetPtrMultiPage(r.s.pages, r.c, r.s.NoForm, declaration, false);
}

/// Copies RecDest into page `Page` of the current form's list, appending a page when the list
/// has at most `Page` pages.
void StorePage(Reader& r, std::int32_t Page, char declaration) {
    TypFormsPtr list = FormList(r, declaration);
    if (NbPageOfMultipage(list) <= Page) {
        if (r.pagesAppended >= kMaxPagesPerLoad) {
            return; // the load already holds more pages than any client has
        }
        list = GetPtrMultiPage(r.s.pages, r.c, r.s.NoForm, declaration, true);
        if (list != nullptr) {
            ++r.pagesAppended;
        }
    }
    if (list == nullptr) {
        return; // the form has no list in this return
    }
    SeekPage(list, Page);
    list->Page = r.RecDest;
    r.s.pages.PtrMultiPage = list;
}

/// Makes the form current for the pages that follow (OpenMultiPageFile: "open the form's pages").
void OpenMultiPageFile(Reader& r, std::uint8_t FormNumber, char TypDeclar) {
    r.s.NoForm = FormNumber;
    r.s.pages.PtrMultiPage = FormList(r, TypDeclar);
}

/// Loads page n - 1 of the current form into RecDest when the list already has it; false when
/// it has not.
bool MergeExistingPage(Reader& r, std::int32_t n, char declaration) {
    TypFormsPtr list = FormList(r, declaration);
    if (n > NbPageOfMultipage(list)) {
        return false;
    }
    SeekPage(list, n - 1);
    r.RecDest = list->Page;
    r.recDestClear = false;
    return true;
}

/// The markers shared by the numeric and text page streams. `pending` is SaveRecordNum or
/// SaveRecordAlp.
void FormMarker(Reader& r, std::int32_t form, std::int32_t Page, bool& pending, char decl) {
    if (pending) {
        StorePage(r, Page, decl);
    }
    pending = false;
    ClearRecDest(r);
    r.stream.overrideReading = false;
    r.stream.skipPage = false;
    r.stream.skipForm =
        form < 1 || form > kFormNumbers || !IsMultipage(static_cast<std::uint8_t>(form), decl);
    OpenMultiPageFile(r, r.stream.skipForm ? 0 : static_cast<std::uint8_t>(form), decl);
}

void PageMarker(Reader& r, std::int32_t n, std::int32_t& Page, bool& pending, char decl) {
    const bool valid = n >= 1 && n <= kMaxPagesPerForm;
    // A page number above 1 stores the previous page even when it received no data, so that an
    // empty page between two pages holding values is kept (not after an ignored page: there is
    // no previous page then).
    if (pending || (valid && n > 1 && !r.stream.skipPage)) {
        StorePage(r, Page, decl);
    }
    pending = false;
    r.stream.overrideReading = false;
    r.stream.skipPage = !valid;
    if (valid) {
        Page = n - 1;
    }
    // The data read now are merged into the page when the list already has it.
    if (!valid || !MergeExistingPage(r, n, decl)) {
        ClearRecDest(r);
    }
}

void PersonMarker(Reader& r, std::int32_t p, std::int32_t& Page, bool& pending, char decl) {
    if (p == 2 && pending && !r.personIgnored) {
        r.s.pages.PtrMultiPage = FormList(r, decl);
        StorePage(r, Page, decl);
    }
    Page = 0;
    pending = false;
    r.stream.overrideReading = false;
    r.stream.skipPage = false;
    TakePerson(r, p);
}

enum class PageEntry { Form, Page, Person, Other };

/// Handles a form, page or person marker of a page stream (the number it carries in `number`).
void PageStreamMarker(Reader& r, PageEntry what, std::int32_t number, std::int32_t& Page,
                      bool& pending, char decl) {
    switch (what) {
    case PageEntry::Form:
        if (!r.personIgnored) {
            FormMarker(r, number, Page, pending, decl);
        }
        break;
    case PageEntry::Page:
        if (!r.personIgnored && !r.stream.skipForm) {
            PageMarker(r, number, Page, pending, decl);
        }
        break;
    case PageEntry::Person:
        PersonMarker(r, number, Page, pending, decl);
        break;
    case PageEntry::Other:
        break;
    }
}

/// A record whose list of entries ended stores its pending page; a full record leaves the page
/// pending, to be continued by the next record of the kind.
void EndOfPageRecord(Reader& r, std::int32_t Page, bool& pending, char decl) {
    if (r.EndLoad && pending) {
        StorePage(r, Page, decl);
        pending = false;
    }
}

bool Skipping(const Reader& r) {
    return r.personIgnored || r.stream.skipForm || r.stream.skipPage;
}

/// Every page written ends its numbers with the overrides marker: a stream may end there.
void NotePageStreamEnd(StreamEnd& stream, PageEntry what, std::int16_t pos) {
    if (what != PageEntry::Other) {
        stream.complete = false;
    } else if (pos == page_marker::kOverrides) {
        stream.complete = true;
    }
}

/// One entry after a page's overrides marker: the slot of a forced field (the value) and its code
/// (the position's low byte), kept while the page has room for it.
void StorePageOverride(Reader& r, std::int16_t pos, const Real48& valeur) {
    const std::int32_t slot = TruncValue(valeur);
    const auto code = static_cast<std::uint8_t>(pos & 0xFF);
    if (slot >= 1 && slot <= kMaxPageOverrideSlot && code <= kMaxOverrideCode &&
        r.stream.overrideIndex <= kPageOverrides) {
        OverrideEntry& o = r.RecDest.O[r.stream.overrideIndex++];
        r.recDestClear = false;
        o.SetNoElem(static_cast<std::int16_t>(slot));
        o.Cod = code;
        // A forced field is data of the page even without a value (a value forced to zero is
        // not stored): the page must be kept like one that holds values.
        r.SaveRecordNum = true;
    }
}

/// Reads one numeric page record (LoadNumMultiPage) into the pages of its forms.
void LoadNumMultiPage(Reader& r, const FicClient& rec, std::int32_t& Page) {
    const char decl = KindDeclaration(rec.typ);
    StreamEnd& stream = r.Stream(rec.typ);
    stream.present = true;
    r.EndLoad = false;
    for (int k = 1; k <= kNumEntries && !r.EndLoad; ++k) {
        const std::int16_t pos = rec.NumPos(k);
        const Real48 valeur = rec.NumValeur(k);
        const PageEntry what = pos == page_marker::kForm     ? PageEntry::Form
                               : pos == page_marker::kPage   ? PageEntry::Page
                               : pos == page_marker::kPerson ? PageEntry::Person
                                                             : PageEntry::Other;
        NotePageStreamEnd(stream, what, pos);
        if (what != PageEntry::Other) {
            PageStreamMarker(r, what, TruncValue(valeur), Page, r.SaveRecordNum, decl);
        } else if (Skipping(r)) {
            // Entries of an ignored person, form or page.
        } else if (pos == page_marker::kOverrides) {
            r.stream.overrideReading = true;
            r.stream.overrideIndex = 1;
        } else if (r.stream.overrideReading) {
            StorePageOverride(r, pos, valeur);
        } else if (OneBased<Real48, kPageNumeric>::InRange(pos)) {
            r.RecDest.N[pos] = valeur;
            r.recDestClear = false;
            r.SaveRecordNum = true;
        }
        if (k + 1 <= kNumEntries) {
            r.EndLoad = rec.NumValeur(k + 1).IsZero();
        }
    }
    stream.lastFull = !r.EndLoad;
    EndOfPageRecord(r, Page, r.SaveRecordNum, decl);
}

/// Reads one text page record (LoadAlpMultiPage) into the pages of its forms.
void LoadAlpMultiPage(Reader& r, const FicClient& rec, std::int32_t& Page) {
    const char decl = KindDeclaration(rec.typ);
    r.EndLoad = false;
    for (int k = 1; k <= kAlphaEntries && !r.EndLoad; ++k) {
        const std::int16_t pos = rec.AlpPos(k);
        const TypAlpha text = rec.AlpValeur(k);
        const PageEntry what = text == page_marker::kFormText     ? PageEntry::Form
                               : text == page_marker::kPageText   ? PageEntry::Page
                               : text == page_marker::kPersonText ? PageEntry::Person
                                                                  : PageEntry::Other;
        if (what != PageEntry::Other) {
            PageStreamMarker(r, what, pos, Page, r.SaveRecordAlp, decl);
        } else if (!Skipping(r) && OneBased<TypAlpha, kPageAlpha>::InRange(pos)) {
            r.RecDest.A[pos] = text;
            r.recDestClear = false;
            r.SaveRecordAlp = true;
        }
        if (k + 1 <= kAlphaEntries) {
            r.EndLoad = rec.AlpValeur(k + 1).empty();
        }
    }
    EndOfPageRecord(r, Page, r.SaveRecordAlp, decl);
}

void LoadMultiPage(Reader& r, const FicClient& rec, std::int32_t& Page) {
    if (IsNumericPageKind(rec.typ)) {
        LoadNumMultiPage(r, rec, Page);
    } else {
        LoadAlpMultiPage(r, rec, Page);
    }
}

/// Reads every later record of the kind just met, so that a page split over two records of the
/// kind, with records of other kinds in between, is rebuilt whole; later records of the kind are
/// then skipped.
void SearchNext(Reader& r, std::int32_t& Page) {
    if (r.s.Result != 0) {
        return;
    }
    for (std::size_t i = r.next; i < r.records.size(); ++i) {
        if (r.records[i].typ == r.TypDuRecord) {
            LoadMultiPage(r, r.records[i], Page);
        }
    }
    r.FlagMulti[FlagMultiIndex(r.TypDuRecord)] = true;
    bool& pending = IsNumericPageKind(r.TypDuRecord) ? r.SaveRecordNum : r.SaveRecordAlp;
    if (!r.EndLoad && pending) {
        StorePage(r, Page, KindDeclaration(r.TypDuRecord));
    }
    pending = false;
}

// ---------------------------------------------------------------------------------------------
// Note records

/// Whether `rec` is a note record of the note named `name`.
bool SameNote(const FicClient& rec, std::string_view name) {
    return rec.typ == kind::kNote && ReadNoteRecord(rec).FileName.view() == name;
}

/// The bytes of a note record's chunk that belong to the note.
std::span<const std::uint8_t> NoteChunk(const NoteRecord& note) {
    return std::span(note.Tab).first(NoteChunkLength(note));
}

/// Recreates the note of a note record (LoadLettreMemo: "load the letter or memo") in the note
/// sink, with the chunks of the same note that follow it.
void LoadLettreMemo(Reader& r, const FicClient& rec) {
    const NoteRecord note = ReadNoteRecord(rec);
    const std::string name = note.FileName.str();
    if (!IsSafeNoteName(name)) {
        // A name that could reach outside the temporary directory: the note is not recreated.
        if (std::find(r.refusedNotes.begin(), r.refusedNotes.end(), name) == r.refusedNotes.end()) {
            r.refusedNotes.push_back(name);
            ReportRefusedName(r.s, messages::TextId::NoteNameRefused,
                              messages::TextId::NoteNotRecreated, name);
        }
        return;
    }
    // The chunks of the note that follow this one are added in the same append: one opening of
    // the note file for the whole note rather than one per chunk.
    std::vector<std::uint8_t>& bytes = r.noteBytes;
    const std::span<const std::uint8_t> first = NoteChunk(note);
    bytes.assign(first.begin(), first.end());
    while (r.next < r.records.size() && SameNote(r.records[r.next], name)) {
        const NoteRecord next = ReadNoteRecord(r.records[r.next++]);
        const std::span<const std::uint8_t> chunk = NoteChunk(next);
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    }
    const std::uint16_t status = r.notes.Append(NoteFileName(name), bytes);
    if (status != 0) {
        r.s.Result = status;
    }
}

// ---------------------------------------------------------------------------------------------
// The whole file

/// The records of the file after the clearing of the tables; stops at the first status.
void ReadRecords(Reader& r, bool LoadedTmpMN) {
    ClientStore& s = r.s;
    ClientModel& c = r.c;

    // The print-command fields keep the values of the model client loaded before.
    const bool keepPrintCmd = c.TypDeclar == kFederal && r.printCmd;
    std::array<Real48, 4> kept{};
    if (keepPrintCmd) {
        kept = {(*c.NT1)[1][kPrintCmdFields[0]], (*c.NT1)[1][kPrintCmdFields[1]],
                (*c.NT1)[2][kPrintCmdFields[0]], (*c.NT1)[2][kPrintCmdFields[1]]};
    }
    r.FlagMulti.fill(false); // InitFlag
    InitTabNum(c);
    InitTabAlpha(c);
    InitTabOver(c);
    r.TabOveride = false;
    r.IndTransf = 0;
    r.SaveRecordNum = false;
    r.SaveRecordAlp = false;
    if (keepPrintCmd) {
        (*c.NT1)[1][kPrintCmdFields[0]] = kept[0];
        (*c.NT1)[1][kPrintCmdFields[1]] = kept[1];
        (*c.NT1)[2][kPrintCmdFields[0]] = kept[2];
        (*c.NT1)[2][kPrintCmdFields[1]] = kept[3];
    }

    while (r.next < r.records.size() && s.Result == 0) {
        std::int32_t Page = 0;
        const FicClient& rec = r.records[r.next++];
        r.TypDuRecord = rec.typ;
        switch (rec.typ) {
        case kind::kFirst: {
            const FirstRecord first = ReadFirstRecord(rec);
            if (s.LoadedNumber.empty()) {
                s.LoadedNumber = first.NoClient.str();
                s.LoadedNumber.resize(9, ' ');
            }
            CanLoadFile(r, first.SoftWare);
            LoadFirstRecord(r, first);
            break;
        }
        case kind::kNumT1:
            ChargeTabNum(r, rec, kFederal);
            break;
        case kind::kNumTp1:
            ChargeTabNum(r, rec, kQuebec);
            break;
        case kind::kAlpT1:
            ChargeTabAlpha(r, rec, c.DataCode, kFederal);
            break;
        case kind::kAlpTp1:
            ChargeTabAlpha(r, rec, c.DataCode, kQuebec);
            break;
        case kind::kNote:
            LoadLettreMemo(r, rec);
            break;
        default:
            if (IsPageKind(rec.typ) && !(LoadedTmpMN && (rec.typ == kind::kPageNumCommon ||
                                                         rec.typ == kind::kPageAlpCommon))) {
                if (!r.FlagMulti[FlagMultiIndex(rec.typ)]) {
                    ClearRecDest(r);
                    r.stream = PageStream{};
                    LoadMultiPage(r, rec, Page);
                    SearchNext(r, Page);
                }
            } else if (!IsPageKind(rec.typ)) {
                ++r.unknownRecords; // skipped, and counted: a sound file has none
            }
            break;
        }
    }
}

/// What the file's streams tell of its end: a table without the marker every table written
/// holds, or a numeric page stream whose last record is full and stops before the overrides of
/// its last page (the file went on in a record that is not there).
FileDamage DamageOf(Reader& r) {
    FileDamage damage;
    damage.unknownRecords = r.unknownRecords;
    for (const char kind : kind::kAll) {
        const StreamEnd& stream = r.Stream(kind);
        const bool table = kind == kind::kNumT1 || kind == kind::kNumTp1 || kind == kind::kAlpT1 ||
                           kind == kind::kAlpTp1;
        const bool cut = table ? !stream.complete
                               : IsNumericPageKind(kind) && stream.lastFull && !stream.complete;
        if (stream.present && cut) {
            damage.cutStreams += kind;
        }
    }
    return damage;
}

/// The identity values a load starts from.
void ResetIdentity(ClientModel& c) {
    c.MotPasse.Assign("");
    c.DateImpression = 0;
    c.EFilingCj = c.EFilingSp = c.EFilingCjQc = c.EFilingSpQc = false;
    c.SEND = 0;
    c.EFileStatut.Assign(kNoEfileStatus);
}

/// Reads the records into the client model, the page lists and the note sink. The
/// print-command setting is read from the initialisation file, once a run, when it is not given.
void ReadClientRecords(ClientStore& s, std::span<const FicClient> records, NoteSink& notes,
                       bool showMessages, std::optional<bool> printCmd, bool LoadedTmpMN) {
    if (!printCmd.has_value() && !s.PrintCmdT1FromTP1.has_value()) {
        const PrintCmdSetting setting = ReadPrintCmdT1FromTP1(s.rep.sys.files, s.WindowsDir);
        if (setting.status != 0) {
            // A pipe, a device or a file of any size under the name: nothing is guessed.
            if (setting.tooLarge) {
                messages::ReportFileFailure(s.rep, setting.path, setting.status,
                                            messages::TextId::FileTooLarge);
            } else {
                messages::DisplayWarningWindow(s.rep, setting.path, setting.status);
            }
            s.Result = setting.status;
            return;
        }
        s.PrintCmdT1FromTP1 = setting.on;
    }
    Reader r(s, records, notes, showMessages,
             printCmd.has_value() ? *printCmd : *s.PrintCmdT1FromTP1);
    ReadRecords(r, LoadedTmpMN);
    s.Damage = DamageOf(r);
}

// ---------------------------------------------------------------------------------------------
// Opening and reading the file

/// Closes the client file, whatever its state, and discards the pending file status.
void CloseAllFile(ClientStore& s, platform::BinaryFile& f) {
    if (f.IsOpen()) {
        f.Close();
    }
    s.rep.sys.files.ClearPending();
}

/// Whether the client's file just opened (with `Status`) is not to be read, reported: a directory
/// under its name, a failed open (a missing file is none: the model stands in), or a link to a
/// file of another directory.
bool RefusedAtOpen(ClientStore& s, platform::BinaryFile& f, std::uint16_t& Status) {
    if (Status != 0 && f.FoundDirectory()) {
        // A directory made under the client file's name (while a batch ran, say).
        messages::ReportFileFailure(s.rep, s.rep.CurrentFile, Status,
                                    messages::TextId::DirectoryNotClientFile);
        return true;
    }
    if (Status != 0 && Status != platform::status::kFileNotFound) {
        messages::DisplayWarningWindow(s.rep, s.rep.CurrentFile, Status);
        return true;
    }
    if (Status == 0 && platform::LinkOutOfDirectory(f.OpenedPath())) {
        // Another directory's client would be converted under this number, notes and all.
        CloseAllFile(s, f);
        Status = platform::status::kAccessDenied;
        messages::ReportFileFailure(s.rep, s.rep.CurrentFile, Status,
                                    messages::TextId::LinkOutOfDirectory);
        return true;
    }
    return false;
}

/// Opens the client's file for reading (OuvreFichierClient, "open the client file"; AfficheMes:
/// "show the message" of the load), falling back to the model client, and sets the scrambling
/// mode of its texts.
void OuvreFichierClient(ClientStore& s, platform::BinaryFile& f, bool AfficheMes,
                        std::string_view Path, std::uint16_t& Status, std::uint8_t Annee) {
    ClientModel& c = s.client;
    auto& files = s.rep.sys.files;
    const std::string modelFile = ModelFile(c);
    std::string noClient = c.NoClient.str();
    noClient.resize(9, ' ');
    const bool unnamed = noClient == kUnnamedClient;
    if (!unnamed && !CheckClientNumber(s, noClient)) {
        Status = platform::status::kAccessDenied;
        return;
    }
    s.rep.CurrentFile = Annee == kThisYearShort ? CompFileName(s, Path, noClient)
                                                : CompFileNameLastYear(s, Path, noClient);
    Status = 0;
    if (unnamed) {
        Status = platform::status::kFileNotFound;
    } else {
        f.Assign(s.rep.CurrentFile);
        f.Reset(true);
        Status = files.IoResult();
        if (RefusedAtOpen(s, f, Status)) {
            return;
        }
    }
    if (AfficheMes) {
        ShowMessage(s,
                    (Status == 0 || noClient == modelFile) ? kMsgLoadingClient : kMsgLoadingModel);
    }
    s.ModelStoodIn = false;
    if (Status != platform::status::kFileNotFound && noClient != modelFile && !unnamed) {
        c.DataCode = true;
    } else {
        s.ModelStoodIn = noClient != modelFile;
        // No file of the client's own (or the model itself): the model client stands in.
        s.ModelStoodIn = Status == platform::status::kFileNotFound && !unnamed;
        c.RandCode = 0;
        c.DataCode = false;
        std::string modelDir;
        Status = PathPourClientModel(s, modelDir);
        if (Status != 0) {
            CloseAllFile(s, f);
            return;
        }
        s.rep.CurrentFile = modelDir + ClientFile(modelFile, c.EditionCode(), s.Conversion);
        CloseAllFile(s, f);
        Status = 0;
        f.Assign(s.rep.CurrentFile);
        f.Reset(true);
        messages::CheckFileWarning(s.rep, f, Status, false);
        if (Status != 0) {
            CloseAllFile(s, f);
        }
    }
    if (noClient == kOldModelClient1 || noClient == kOldModelClient2) {
        c.RandCode = 0;
        c.DataCode = false;
    }
}

/// Reads the open file whole. The status of the read is taken and handed back: a record cut
/// short at the end of the file is a read error (100) after the whole records before it, and a
/// file of more than kMaxClientRecords records one before any is read (`tooLong`); `damaged`
/// tells both from an error of the disk.
std::vector<FicClient> ReadWholeFile(ClientStore& s, platform::BinaryFile& f, std::uint16_t& status,
                                     bool& damaged, bool& tooLong) {
    auto& files = s.rep.sys.files;
    std::vector<FicClient> records;
    damaged = false;
    tooLong = false;
    const std::int64_t size = f.FileSize();
    status = files.IoResult();
    if (status != 0) {
        return records;
    }
    if (size > static_cast<std::int64_t>(kMaxClientRecords)) {
        // Whole or not, more than a client file can hold: not read at all, so that neither the
        // time nor the memory of the run goes into it.
        status = platform::status::kDiskRead;
        damaged = true;
        tooLong = true;
        return records;
    }
    const auto count = static_cast<std::size_t>(std::max<std::int64_t>(size, 0));
    records.resize(count);
    const std::size_t got = f.BlockRead(records.data(), count);
    records.resize(got);
    status = files.IoResult();
    if (status == 0 && !f.Eof()) {
        status = platform::status::kDiskRead;
        damaged = true;
    }
    files.ClearPending();
    return records;
}

/// Reads every record of the open file into the client, then closes it. LoadedTmpMN: the
/// statement pages are already loaded, their records ('M', 'N') are skipped.
void LoadClientFile(ClientStore& s, platform::BinaryFile& f, bool LoadedTmpMN) {
    std::uint16_t readStatus = 0;
    bool damaged = false;
    bool tooLong = false;
    const std::vector<FicClient> records = ReadWholeFile(s, f, readStatus, damaged, tooLong);
    f.Close();
    const std::uint16_t closeStatus = s.rep.sys.files.IoResult();
    if (damaged) {
        messages::RecordFileFailure(s.rep, s.rep.CurrentFile, readStatus,
                                    tooLong ? messages::TextId::TooManyRecords
                                            : messages::TextId::NotAClientFile);
    }
    if (readStatus == 0 && !IsWholeClientFile(records)) {
        // Empty, or not beginning with its first record: no client can be read from it.
        messages::ReportFileFailure(s.rep, s.rep.CurrentFile, platform::status::kDiskRead,
                                    messages::TextId::NotAClientFile);
        s.Result = platform::status::kDiskRead;
        return;
    }

    SwapFileNoteSink sink(s);
    ReadClientRecords(s, records, sink, true, std::nullopt, LoadedTmpMN);

    // The read error stands after the records that came whole; the close error only when
    // nothing failed before.
    const std::uint16_t fileStatus = readStatus != 0 ? readStatus : closeStatus;
    if (s.Result == 0 && fileStatus != 0) {
        messages::DisplayWarningWindow(s.rep, s.rep.CurrentFile, fileStatus);
        s.Result = fileStatus;
    }
}

/// Opens the file, deletes the working files of the previous client and reads the records.
void ProcessLoad(ClientStore& s, platform::BinaryFile& f, std::string_view Path,
                 std::uint16_t& ReturnCode, std::uint8_t Annee) {
    OuvreFichierClient(s, f, true, Path, ReturnCode, Annee);
    if (ReturnCode != 0) {
        return;
    }
    EraseAllTMPFiles(s);
    if (s.Result == 0) {
        LoadClientFile(s, f, false);
    }
    if (ReturnCode == 0) {
        ReturnCode = s.Result;
    }
    if (ReturnCode != 0) {
        CloseAllFile(s, f);
    }
}

} // namespace

// -------------------------------------------------------------------------------------------------
// Public operations

std::int32_t TruncValue(const Real48& value) {
    // Straight from the bits: markers and codes are read by the thousand in every load.
    if (value.IsZero()) {
        return 0;
    }
    const int exponent = value.bytes[0] - 129; // value = 1.mantissa * 2^exponent
    const bool negative = (value.bytes[5] & 0x80) != 0;
    if (exponent < 0) {
        return 0;
    }
    if (exponent >= 31) {
        return negative ? std::numeric_limits<std::int32_t>::min()
                        : std::numeric_limits<std::int32_t>::max();
    }
    std::uint64_t mantissa = value.bytes[5] & 0x7FU;
    for (int i = 4; i >= 1; --i) {
        mantissa = (mantissa << 8) | value.bytes[static_cast<std::size_t>(i)];
    }
    const std::uint64_t whole = (mantissa | (std::uint64_t{1} << 39)) >> (39 - exponent);
    return negative ? -static_cast<std::int32_t>(whole) : static_cast<std::int32_t>(whole);
}

Real48 WholeNumberValue(std::int32_t number) {
    Real48 r;
    if (number == 0) {
        return r;
    }
    const bool negative = number < 0;
    const std::uint64_t magnitude =
        negative ? std::uint64_t{0} - static_cast<std::uint64_t>(static_cast<std::int64_t>(number))
                 : static_cast<std::uint64_t>(number);
    const int top = std::bit_width(magnitude) - 1;
    const std::uint64_t mantissa = (magnitude - (std::uint64_t{1} << top)) << (39 - top);
    r.bytes[0] = static_cast<std::uint8_t>(129 + top);
    for (std::size_t i = 1; i <= 5; ++i) {
        r.bytes[i] = static_cast<std::uint8_t>((mantissa >> (8 * (i - 1))) & 0xFF);
    }
    if (negative) {
        r.bytes[5] |= 0x80;
    }
    return r;
}

DecodeOptions DecodeOptions::ToLookAt(std::string_view NoClient) {
    DecodeOptions options;
    options.DataCode = ClientValuesScrambled(NoClient);
    options.ShowMessages = false;
    options.PrintCmdT1FromTP1 = false;
    return options;
}

bool ClientValuesScrambled(std::string_view NoClient) {
    return !IsModelClientNumber(NoClient) && NoClient != kUnnamedClient;
}

std::string NoteFileName(std::string_view FileName) {
    const auto dot = FileName.find('.');
    if (dot == std::string_view::npos) {
        return std::string(FileName) + ".NOT";
    }
    return std::string(FileName.substr(0, dot + 1)) + "NOT";
}

std::size_t NoteChunkLength(const NoteRecord& note) {
    const auto mark = std::find(note.Tab.begin(), note.Tab.end(), kEndOfFileMark);
    return mark == note.Tab.end() ? kNoteChunk
                                  : static_cast<std::size_t>(mark - note.Tab.begin()) + 1;
}

bool CheckClientNumber(ClientStore& s, std::string_view NoClient) {
    if (IsSafeClientNumber(NoClient) && NoClient.find('?') == std::string_view::npos) {
        return true;
    }
    ReportRefusedName(s, messages::TextId::ClientNumberRefused,
                      messages::TextId::NoFileReadOrWritten, NoClient);
    return false;
}

std::uint16_t SwapFileNoteSink::Append(std::string_view name, std::span<const std::uint8_t> bytes) {
    auto& files = s_.rep.sys.files;
    const std::string path = s_.SwapFile + std::string(name);
    platform::BinaryFile file(files, 1);
    // The load deleted every note file before the first chunk, so a note's first chunk creates
    // its file under its own name and the later chunks (of any case) are appended to it; a file
    // of that name that is there all the same is appended to, as a file found without regard to
    // case is.
    const std::string folded = platform::FoldedName(path);
    auto known = std::find_if(created_.begin(), created_.end(),
                              [&](const Created& c) { return c.folded == folded; });
    file.Assign(known != created_.end() ? known->path : path);
    if (known == created_.end()) {
        file.CreateNew();
        if (files.Pending() == 0) {
            created_.push_back({folded, path, std::string(name), false});
            known = created_.end() - 1;
        } else {
            files.ClearPending();
        }
    }
    // A second text after a whole one: it takes the place of the end-of-file byte.
    const bool joined = known != created_.end() && known->endsInEof && !bytes.empty();
    if (!file.IsOpen()) {
        if (ExistFichier(files, path)) {
            file.Reset(false);
            file.SeekEnd();
            if (joined) {
                file.Seek(file.FilePos() - 1);
            }
        } else {
            file.Rewrite();
        }
    }
    std::uint16_t status = 0;
    messages::CheckFileWarning(s_.rep, file, status, false);
    if (status != 0) {
        file.Close();
        files.ClearPending();
        return status;
    }
    const std::size_t written = file.BlockWrite(bytes.data(), bytes.size());
    if (written < bytes.size()) {
        file.Close();
        files.ClearPending();
        messages::DisplayWarningWindow(s_.rep, path, platform::status::kDiskFull);
        return platform::status::kDiskFull;
    }
    file.Close();
    messages::CheckFileWarning(s_.rep, file, status, false);
    if (status == 0 && known != created_.end()) {
        if (joined) {
            ReportJoinedNotes(known->name, name);
        }
        known->name = std::string(name);
        known->endsInEof = bytes.empty() ? known->endsInEof : bytes.back() == kNoteEof;
    }
    return status;
}

void SwapFileNoteSink::ReportJoinedNotes(std::string_view first, std::string_view second) {
    const std::string names =
        platform::CodePage::Utf8ToAnsi(first) + ", " + platform::CodePage::Utf8ToAnsi(second);
    const std::string file =
        platform::CodePage::Utf8ToAnsi(platform::DisplayPath(s_.rep.CurrentFile));
    messages::WaitingUi(s_.rep).MessageBox(
        s_.rep.MainWindow,
        messages::Text(messages::TextId::NotesJoined, s_.rep.Language, {file, names}),
        messages::Caption(s_.rep.Language), platform::mb::kOk | platform::mb::kIconExclamation);
}

std::uint16_t MemoryNoteSink::Append(std::string_view name, std::span<const std::uint8_t> bytes) {
    auto it =
        std::find_if(notes.begin(), notes.end(), [&](const Note& n) { return n.name == name; });
    if (it == notes.end()) {
        notes.push_back({std::string(name), {}});
        it = notes.end() - 1;
    }
    it->bytes.insert(it->bytes.end(), bytes.begin(), bytes.end());
    return 0;
}

std::uint16_t DecodeClientFile(ClientStore& s, std::span<const FicClient> records, NoteSink& notes,
                               const DecodeOptions& options) {
    ClientModel& c = s.client;
    RestoredOnExit person(c.CJ, c.SP); // unless the file is read whole
    const char savedTypDeclar = c.TypDeclar;
    s.Result = 0;
    ResetIdentity(c);
    InitTableTransfert(c, false);
    InitTabInput(c);
    InitTabF9(c);
    DetruitToutPtrMultipage(s.pages, c);
    c.DataCode = options.DataCode;
    s.NoForm = 0;

    ReadClientRecords(s, records, notes, options.ShowMessages, options.PrintCmdT1FromTP1,
                      options.LoadedTmpMN);

    s.NoForm = 0;
    c.SelectDeclaration(savedTypDeclar);
    if (s.Result == 0) {
        person.Release();
        c.SetPerson(1);
    }
    return s.Result;
}

std::uint16_t DecodeClientFile(ClientStore& s, std::span<const std::uint8_t> bytes, NoteSink& notes,
                               const DecodeOptions& options) {
    const std::vector<FicClient> records = RecordsFromBytes(bytes);
    std::uint16_t status = DecodeClientFile(s, records, notes, options);
    if (status == 0 && bytes.size() % kRecordSize != 0) {
        status = platform::status::kDiskRead;
        s.Result = status;
    }
    return status;
}

std::vector<FicClient> RecordsFromBytes(std::span<const std::uint8_t> bytes) {
    std::vector<FicClient> records(bytes.size() / kRecordSize);
    if (!records.empty()) {
        std::memcpy(records.data(), bytes.data(), records.size() * kRecordSize);
    }
    return records;
}

std::vector<std::uint8_t> BytesFromRecords(std::span<const FicClient> records) {
    std::vector<std::uint8_t> bytes(records.size() * kRecordSize);
    if (!bytes.empty()) {
        std::memcpy(bytes.data(), records.data(), bytes.size());
    }
    return bytes;
}

void LoadClient(ClientStore& s, std::string_view Path, std::uint16_t& ReturnCode,
                std::uint8_t Annee) {
    // One operation on the disk: the working files of the host's directory and the client's
    // file are not changed by another program while the client is loaded.
    const platform::FileServices::Operation operation(s.rep.sys.files);
    ClientModel& c = s.client;
    // The host's entry point: a status its own file calls left pending is not this load's, and
    // must not stop it (each load of the suite starts with the status cleared).
    s.rep.sys.files.ClearPending();
    RestoredOnExit person(c.CJ, c.SP); // unless the client is loaded
    const char savedTypDeclar = c.TypDeclar;
    ReturnCode = 0;
    s.Result = 0;
    s.ModelStoodIn = false;
    s.LoadedNumber.clear();
    ResetIdentity(c);

    // The client file, open between OuvreFichierClient and the end of LoadClientFile.
    platform::BinaryFile f(s.rep.sys.files, kRecordSize);
    bool erased = true;
    if (c.HasQuebecReturn()) {
        EraseTMPFiles(s, "STATUST1.TMP");
        if (s.Result == 0) {
            EraseTMPFiles(s, "NOCLIENT.TMP");
        }
        erased = s.Result == 0;
    }
    if (erased) {
        InitTableTransfert(c, false);
        InitTabInput(c);
        InitTabF9(c);
        ProcessLoad(s, f, Path, ReturnCode, Annee);
        if (ReturnCode == 0) {
            c.SetPerson(1);
        }
    }
    s.NoForm = 0;
    c.SelectDeclaration(savedTypDeclar);
    if (ReturnCode == 0) {
        ReturnCode = s.Result;
    }
    if (ReturnCode != 0) {
        CloseAllFile(s, f);
    } else {
        person.Release();
    }
}

} // namespace qv97::store
