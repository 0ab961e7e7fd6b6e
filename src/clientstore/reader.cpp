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
#include "multipage/form_map.h"
#include "multipage/page_store.h"
#include "multipage/utilities.h"
#include "platform/files.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

namespace qv97 {

namespace {

constexpr std::string_view kUnnamedClient = "?????????";
constexpr std::string_view kNoEfileStatus = "00000000000000";
constexpr std::uint8_t kEndOfFileMark = 26;
constexpr int kMaxPageOverrideSlot = 459;
constexpr std::uint8_t kMaxOverrideCode = 3;

// Numbered messages of the message file.
constexpr std::int16_t kMsgLoadingClient = 121;
constexpr std::int16_t kMsgLoadingModel = 122;
constexpr std::int16_t kMsgOtherProduct = 245;

// Federal fields the print-command setting keeps from the model client.
constexpr int kPrintCmdFields[] = {2969, 2970};
// Federal text field that receives the electronic-filing status of the first record.
constexpr int kEfileStatusField = 541;

/// The state of one multipage stream that carries from record to record of its kind.
struct PageStream {
    bool overrideReading = false; ///< entries after marker 32764 are page overrides
    int overrideIndex = 1;        ///< next element of RecDest.O to fill
    bool skipForm = false;        ///< the form marker named no list: ignore up to the next one
    bool skipPage = false;        ///< the page marker was out of range: ignore up to the next one
};

/// The reading of one client file held in memory.
struct Reader {
    Reader(ClientStore& store, std::span<const FicClient> file, NoteSink& sink)
        : s(store), c(store.client), notes(sink), records(file) {}

    ClientStore& s;
    ClientModel& c;
    NoteSink& notes;
    std::span<const FicClient> records;
    bool showMessages = true;
    bool printCmd = false; ///< the print-command setting, read once for the load
    std::size_t next = 0;  ///< index of the next record to read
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
};

/// Clears RecDest for the next page, unless nothing was put in it since it was last cleared.
void ClearRecDest(Reader& r) {
    if (!r.recDestClear) {
        InitRecSummary(r.s.RecDest);
        r.recDestClear = true;
    }
}

template <std::size_t N>
PString<N> GetString(const FicClient& rec, std::size_t offset) {
    PString<N> s;
    std::memcpy(&s, rec.At(offset), sizeof s);
    return s;
}

template <std::size_t N>
void PutString(FicClient& rec, std::size_t offset, const PString<N>& value) {
    std::uint8_t* out = rec.At(offset);
    std::memset(out, 0, N + 1);
    out[0] = static_cast<std::uint8_t>(value.size());
    std::memcpy(out + 1, value.chars.data(), value.size());
}

std::int32_t GetInt32(const FicClient& rec, std::size_t offset) {
    const std::uint8_t* b = rec.At(offset);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(b[0]) | (std::uint32_t{b[1]} << 8) |
                                     (std::uint32_t{b[2]} << 16) | (std::uint32_t{b[3]} << 24));
}

void PutInt32(FicClient& rec, std::size_t offset, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    std::uint8_t* b = rec.At(offset);
    for (int i = 0; i < 4; ++i) {
        b[i] = static_cast<std::uint8_t>((bits >> (8 * i)) & 0xFF);
    }
}

bool GetBool(const FicClient& rec, std::size_t offset) {
    return *rec.At(offset) != 0;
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
    messages::MessageWindow(messages::Ui(s.rep), s.rep.MainWindow,
                            messages::Text(messages::TextId::ErrorCaption, language),
                            messages::Text(what, language) + Printable(name),
                            messages::Text(effect, language));
}

void ShowMessage(ClientStore& s, std::int16_t number) {
    std::string reply;
    messages::FicMessage.Message(s.rep, number, reply);
}

char KindDeclaration(char kind) {
    return (kind == kind::kPageNumTp1 || kind == kind::kPageAlpTp1) ? '3' : '1';
}

bool IsPageKind(char kind) {
    return kind >= kind::kPageNumT1 && kind <= kind::kPageAlpCommon;
}

bool IsNumericPageKind(char kind) {
    return kind == kind::kPageNumT1 || kind == kind::kPageNumTp1 || kind == kind::kPageNumCommon;
}

// ---------------------------------------------------------------------------------------------
// First record

void LoadTabInput(const FicClient& rec, ClientModel& c) {
    TypInputArray* const tables[] = {c.TabInput.get(), c.TabF9.get(), c.TabInputTp1.get(),
                                     c.TabF9Tp1.get()};
    for (int f = 1; f <= kFormNumbers; ++f) {
        const std::uint8_t packed = *rec.At(first::TabInput + static_cast<std::size_t>(f - 1));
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

void LoadFirstRecord(Reader& r, const FicClient& rec) {
    ClientModel& c = r.c;
    std::string password = EncryptDecryptPswd(GetString<9>(rec, first::MotPasse).view());
    RightTrim(password);
    c.MotPasse.Assign(password);
    c.ImprimeConjoint = GetBool(rec, first::ImprimeConj);
    c.EFilingCj = GetBool(rec, first::EFilingCj);
    c.EFilingSp = GetBool(rec, first::EFilingSp);
    c.EFilingCjQc = GetBool(rec, first::EFilingCjQc);
    c.EFilingSpQc = GetBool(rec, first::EFilingSpQc);
    c.SEND = *rec.At(first::Send);
    PString<14> efile = GetString<14>(rec, first::Efile);
    if (efile.empty()) {
        efile.Assign(kNoEfileStatus);
    }
    c.EFileStatut.Assign(efile.view());
    c.Converti = GetBool(rec, first::Converti);
    c.TypeProduit = static_cast<char>(*rec.At(first::SoftWare));
    LoadTabInput(rec, c);
    c.RandCode = *rec.At(first::RandCode);
    if (c.TypDeclar == '1') {
        (*c.AT1)[1][kEfileStatusField].Assign(efile.view());
    }
    c.DateImpression = GetInt32(rec, first::DateImpression);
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

void ChargeTabNum(Reader& r, const FicClient& rec, char TypDeclar) {
    ClientModel& c = r.c;
    c.SelectTables(TypDeclar);
    const bool keepPrintCmd = TypDeclar == '1' && r.printCmd;
    bool end = false;
    for (int k = 1; k <= kNumEntries && !end; ++k) {
        const std::int16_t pos = rec.NumPos(k);
        const Real48 valeur = rec.NumValeur(k);
        if (pos == marker::kPerson) {
            TakePerson(r, TruncValue(valeur));
            c.TabOveride = false;
            c.IndTransf = 0;
        } else if (r.personIgnored) {
            // Entries of a person that is neither the taxpayer nor the spouse.
        } else if (pos == marker::kOverride) {
            c.TabOveride = true;
            c.IndTransf = 0;
        } else if (pos == marker::kAltQ) {
            if (TypTransfert* sel = NextSelection(r)) {
                sel->AltQPressed = true;
                sel->cj = static_cast<std::uint8_t>(TruncValue(valeur));
            }
            c.IndTransf = 1;
            c.TabOveride = false;
        } else if (c.TabOveride) {
            if (TableOveride::InRange(pos)) {
                const std::int32_t code = TruncValue(valeur);
                (*c.TableOver)[pos] =
                    (code >= 0 && code <= kMaxOverrideCode) ? static_cast<std::uint8_t>(code) : 0;
            }
        } else if (c.IndTransf == 1) {
            if (TypTransfert* sel = CurrentSelection(r)) {
                sel->NoPage = static_cast<std::uint8_t>(pos);
                sel->NoForm = static_cast<std::uint8_t>(TruncValue(valeur));
            }
            c.IndTransf = 2;
        } else if (c.IndTransf == 2) {
            if (TypTransfert* sel = CurrentSelection(r)) {
                sel->NoElem = pos;
                sel->Valeur = WithoutTransZero(valeur);
            }
            c.IndTransf = 3;
        } else if (c.IndTransf == 3) {
            // A further selection without its marker: it keeps the AltQPressed it had.
            if (TypTransfert* sel = NextSelection(r)) {
                sel->cj = static_cast<std::uint8_t>(TruncValue(valeur));
            }
            c.IndTransf = 1;
        } else if (OneBased<Real48, kNumericFields>::InRange(pos)) {
            const bool skipped =
                keepPrintCmd && (pos == kPrintCmdFields[0] || pos == kPrintCmdFields[1]);
            if (!skipped) {
                (*c.N)[c.CJ][pos] = WithoutTransZero(valeur);
            }
        }
        // The list ends at the first entry after one whose value is zero.
        end = k + 1 <= kNumEntries && rec.NumValeur(k + 1).IsZero();
    }
}

void ChargeTabAlpha(Reader& r, const FicClient& rec, bool DataCode, char TypDeclar) {
    ClientModel& c = r.c;
    c.SelectTables(TypDeclar);
    const auto& codepage = r.s.rep.sys.codepage;
    bool end = false;
    for (int k = 1; k <= kAlphaEntries && !end; ++k) {
        const std::int16_t pos = rec.AlpPos(k);
        const TypAlpha stored = rec.AlpValeur(k);
        const std::string text =
            DataCode ? DecoderAlpha(stored.view(), c.RandCode, c.NoClient.view()) : stored.str();
        if (pos == marker::kPerson) {
            std::int32_t person = 0;
            const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), person);
            if (ec != std::errc{} || ptr != text.data() + text.size()) {
                person = 0; // not a number: an unknown person
            }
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
    list->Page = r.s.RecDest;
    r.s.pages.PtrMultiPage = list;
}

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
    r.s.RecDest = list->Page;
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
    if (r.s.EndLoad && pending) {
        StorePage(r, Page, decl);
        pending = false;
    }
}

bool Skipping(const Reader& r) {
    return r.personIgnored || r.stream.skipForm || r.stream.skipPage;
}

void LoadNumMultiPage(Reader& r, const FicClient& rec, std::int32_t& Page) {
    ClientStore& s = r.s;
    const char decl = KindDeclaration(rec.typ);
    s.EndLoad = false;
    for (int k = 1; k <= kNumEntries && !s.EndLoad; ++k) {
        const std::int16_t pos = rec.NumPos(k);
        const Real48 valeur = rec.NumValeur(k);
        // In the page streams 32767 marks a form, 32766 a page and 32765 a person.
        const PageEntry what = pos == marker::kPerson     ? PageEntry::Form
                               : pos == marker::kOverride ? PageEntry::Page
                               : pos == marker::kAltQ     ? PageEntry::Person
                                                          : PageEntry::Other;
        if (what != PageEntry::Other) {
            PageStreamMarker(r, what, TruncValue(valeur), Page, s.SaveRecordNum, decl);
        } else if (Skipping(r)) {
            // Entries of an ignored person, form or page.
        } else if (pos == marker::kPageOverride) {
            r.stream.overrideReading = true;
            r.stream.overrideIndex = 1;
        } else if (r.stream.overrideReading) {
            const std::int32_t slot = TruncValue(valeur);
            const auto code = static_cast<std::uint8_t>(pos & 0xFF);
            if (slot >= 1 && slot <= kMaxPageOverrideSlot && code <= kMaxOverrideCode &&
                r.stream.overrideIndex <= kPageOverrides) {
                OverrideEntry& o = s.RecDest.O[r.stream.overrideIndex++];
                r.recDestClear = false;
                o.SetNoElem(static_cast<std::int16_t>(slot));
                o.Cod = code;
                // A forced field is data of the page even without a value (a value forced to
                // zero is not stored): the page must be kept like one that holds values.
                s.SaveRecordNum = true;
            }
        } else if (OneBased<Real48, kPageNumeric>::InRange(pos)) {
            s.RecDest.N[pos] = valeur;
            r.recDestClear = false;
            s.SaveRecordNum = true;
        }
        if (k + 1 <= kNumEntries) {
            s.EndLoad = rec.NumValeur(k + 1).IsZero();
        }
    }
    EndOfPageRecord(r, Page, s.SaveRecordNum, decl);
}

void LoadAlpMultiPage(Reader& r, const FicClient& rec, std::int32_t& Page) {
    ClientStore& s = r.s;
    const char decl = KindDeclaration(rec.typ);
    s.EndLoad = false;
    for (int k = 1; k <= kAlphaEntries && !s.EndLoad; ++k) {
        const std::int16_t pos = rec.AlpPos(k);
        const TypAlpha text = rec.AlpValeur(k);
        const PageEntry what = text == marker::kFormText     ? PageEntry::Form
                               : text == marker::kPageText   ? PageEntry::Page
                               : text == marker::kPersonText ? PageEntry::Person
                                                             : PageEntry::Other;
        if (what != PageEntry::Other) {
            PageStreamMarker(r, what, pos, Page, s.SaveRecordAlp, decl);
        } else if (!Skipping(r) && OneBased<TypAlpha, kPageAlpha>::InRange(pos)) {
            s.RecDest.A[pos] = text;
            r.recDestClear = false;
            s.SaveRecordAlp = true;
        }
        if (k + 1 <= kAlphaEntries) {
            s.EndLoad = rec.AlpValeur(k + 1).empty();
        }
    }
    EndOfPageRecord(r, Page, s.SaveRecordAlp, decl);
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
    ClientStore& s = r.s;
    if (s.Result != 0) {
        return;
    }
    for (std::size_t i = r.next; i < r.records.size(); ++i) {
        if (r.records[i].typ == s.TypDuRecord) {
            LoadMultiPage(r, r.records[i], Page);
        }
    }
    r.c.FlagMulti[FlagMultiIndex(s.TypDuRecord)] = true;
    bool& pending = IsNumericPageKind(s.TypDuRecord) ? s.SaveRecordNum : s.SaveRecordAlp;
    if (!s.EndLoad && pending) {
        StorePage(r, Page, KindDeclaration(s.TypDuRecord));
    }
    pending = false;
}

// ---------------------------------------------------------------------------------------------
// Note records

/// Whether `rec` is a note record of the note named `name`.
bool SameNote(const FicClient& rec, std::string_view name) {
    return rec.typ == kind::kNote && GetString<8>(rec, note::FileName).view() == name;
}

void LoadLettreMemo(Reader& r, const FicClient& rec) {
    const PString<8> fileName = GetString<8>(rec, note::FileName);
    const std::string name = fileName.str();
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
    bytes.assign(rec.At(note::Tab), rec.At(note::Tab) + NoteChunkLength(rec));
    while (r.next < r.records.size() && SameNote(r.records[r.next], name)) {
        const FicClient& chunk = r.records[r.next++];
        bytes.insert(bytes.end(), chunk.At(note::Tab),
                     chunk.At(note::Tab) + NoteChunkLength(chunk));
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
    const bool keepPrintCmd = c.TypDeclar == '1' && r.printCmd;
    std::array<Real48, 4> kept{};
    if (keepPrintCmd) {
        kept = {(*c.NT1)[1][kPrintCmdFields[0]], (*c.NT1)[1][kPrintCmdFields[1]],
                (*c.NT1)[2][kPrintCmdFields[0]], (*c.NT1)[2][kPrintCmdFields[1]]};
    }
    InitFlag(c);
    InitTabNum(c);
    InitTabAlpha(c);
    InitTabOver(c);
    s.SaveRecordNum = false;
    s.SaveRecordAlp = false;
    if (keepPrintCmd) {
        (*c.NT1)[1][kPrintCmdFields[0]] = kept[0];
        (*c.NT1)[1][kPrintCmdFields[1]] = kept[1];
        (*c.NT1)[2][kPrintCmdFields[0]] = kept[2];
        (*c.NT1)[2][kPrintCmdFields[1]] = kept[3];
    }

    while (r.next < r.records.size() && s.Result == 0) {
        std::int32_t Page = 0;
        const FicClient& rec = r.records[r.next++];
        s.TypDuRecord = rec.typ;
        switch (rec.typ) {
        case kind::kFirst:
            CanLoadFile(r, static_cast<char>(*rec.At(first::SoftWare)));
            LoadFirstRecord(r, rec);
            break;
        case kind::kNumT1:
            ChargeTabNum(r, rec, '1');
            break;
        case kind::kNumTp1:
            ChargeTabNum(r, rec, '3');
            break;
        case kind::kAlpT1:
            ChargeTabAlpha(r, rec, c.DataCode, '1');
            break;
        case kind::kAlpTp1:
            ChargeTabAlpha(r, rec, c.DataCode, '3');
            break;
        case kind::kNote:
            LoadLettreMemo(r, rec);
            break;
        default:
            if (IsPageKind(rec.typ) && !(LoadedTmpMN && (rec.typ == kind::kPageNumCommon ||
                                                         rec.typ == kind::kPageAlpCommon))) {
                if (!c.FlagMulti[FlagMultiIndex(rec.typ)]) {
                    ClearRecDest(r);
                    r.stream = PageStream{};
                    LoadMultiPage(r, rec, Page);
                    SearchNext(r, Page);
                }
            }
            break; // any other kind is skipped
        }
    }
}

/// The identity values a load starts from.
void ResetIdentity(ClientModel& c) {
    c.MotPasse.Assign("");
    c.DateImpression = 0;
    c.EFilingCj = c.EFilingSp = c.EFilingCjQc = c.EFilingSpQc = false;
    c.SEND = 0;
    c.EFileStatut.Assign(kNoEfileStatus);
}

Reader MakeReader(ClientStore& s, std::span<const FicClient> records, NoteSink& notes,
                  bool showMessages, std::optional<bool> printCmd) {
    Reader r(s, records, notes);
    r.showMessages = showMessages;
    r.printCmd = printCmd.has_value() ? *printCmd : LoadPrintCmdT1FromTP1(s.WindowsDir);
    return r;
}

// ---------------------------------------------------------------------------------------------
// Opening and reading the file

void CloseAllFile(ClientStore& s, platform::BinaryFile& f) {
    if (f.IsOpen()) {
        f.Close();
    }
    s.rep.sys.files.ClearPending();
}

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
    s.rep.CurrentFile =
        Annee == 97 ? CompFileName(s, Path, noClient) : CompFileNameLastYear(s, Path, noClient);
    Status = 0;
    if (unnamed) {
        Status = platform::status::kFileNotFound;
    } else {
        f.Assign(s.rep.CurrentFile);
        f.Reset(true);
        Status = files.IoResult();
        if (Status != 0 && Status != platform::status::kFileNotFound) {
            messages::DisplayWarningWindow(s.rep, s.rep.CurrentFile, Status);
            return;
        }
    }
    if (AfficheMes) {
        ShowMessage(s,
                    (Status == 0 || noClient == modelFile) ? kMsgLoadingClient : kMsgLoadingModel);
    }
    if (Status != platform::status::kFileNotFound && noClient != modelFile && !unnamed) {
        c.DataCode = true;
    } else {
        // No file of the client's own (or the model itself): the model client stands in.
        s.ModelStoodIn = Status == platform::status::kFileNotFound && !unnamed;
        c.RandCode = 0;
        c.DataCode = false;
        std::string modelDir;
        PathPourClientModel(s, modelDir);
        s.rep.CurrentFile = modelDir + ClientFile(modelFile, c.ParamAt(11), s.Conversion);
        CloseAllFile(s, f);
        Status = 0;
        f.Assign(s.rep.CurrentFile);
        f.Reset(true);
        messages::CheckFileWarning(s.rep, f, Status, false);
        if (Status != 0) {
            CloseAllFile(s, f);
        }
    }
    if (noClient == "MODEL192 " || noClient == "MODEL292 ") {
        c.RandCode = 0;
        c.DataCode = false;
    }
}

/// Reads the open file whole. The status of the read is taken and handed back: a record cut
/// short at the end of the file, or a file longer than any client file, is a read error (100)
/// after the whole records before it, and `damaged` tells it from an error of the disk.
std::vector<FicClient> ReadWholeFile(ClientStore& s, platform::BinaryFile& f, std::uint16_t& status,
                                     bool& damaged) {
    auto& files = s.rep.sys.files;
    std::vector<FicClient> records;
    damaged = false;
    const std::int64_t size = f.FileSize();
    status = files.IoResult();
    if (status != 0) {
        return records;
    }
    const auto count =
        std::min(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)), kMaxClientRecords);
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

void LoadClientFile(ClientStore& s, platform::BinaryFile& f, bool LoadedTmpMN) {
    std::uint16_t readStatus = 0;
    bool damaged = false;
    const std::vector<FicClient> records = ReadWholeFile(s, f, readStatus, damaged);
    f.Close();
    const std::uint16_t closeStatus = s.rep.sys.files.IoResult();
    if (damaged) {
        messages::RecordFileFailure(s.rep, s.rep.CurrentFile, readStatus,
                                    messages::TextId::NotAClientFile);
    }
    if (readStatus == 0 && !IsWholeClientFile(records)) {
        // Empty, or not beginning with its first record: no client can be read from it.
        messages::ReportFileFailure(s.rep, s.rep.CurrentFile, platform::status::kDiskRead,
                                    messages::TextId::NotAClientFile);
        s.Result = platform::status::kDiskRead;
        return;
    }

    SwapFileNoteSink sink(s);
    Reader r = MakeReader(s, records, sink, true, std::nullopt);
    ReadRecords(r, LoadedTmpMN);

    // The read error stands after the records that came whole; the close error only when
    // nothing failed before.
    const std::uint16_t fileStatus = readStatus != 0 ? readStatus : closeStatus;
    if (s.Result == 0 && fileStatus != 0) {
        messages::DisplayWarningWindow(s.rep, s.rep.CurrentFile, fileStatus);
        s.Result = fileStatus;
    }
}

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

std::size_t NoteChunkLength(const FicClient& record) {
    const std::uint8_t* tab = record.At(note::Tab);
    const std::uint8_t* mark = std::find(tab, tab + kNoteChunk, kEndOfFileMark);
    return mark == tab + kNoteChunk ? kNoteChunk : static_cast<std::size_t>(mark - tab) + 1;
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
    file.Assign(path);
    if (ExistFichier(files, path)) {
        file.Reset(false);
        file.SeekEnd();
    } else {
        file.Rewrite();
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
    return status;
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
    const std::uint8_t savedCJ = c.CJ;
    const std::uint8_t savedSP = c.SP;
    const char savedTypDeclar = c.TypDeclar;
    s.Result = 0;
    ResetIdentity(c);
    InitTableTransfert(c, false);
    InitTabInput(c);
    InitTabF9(c);
    DetruitToutPtrMultipage(s.pages, c);
    c.DataCode = options.DataCode;
    s.NoForm = 0;

    Reader r = MakeReader(s, records, notes, options.ShowMessages, options.PrintCmdT1FromTP1);
    ReadRecords(r, options.LoadedTmpMN);

    s.NoForm = 0;
    c.SelectDeclaration(savedTypDeclar);
    if (s.Result == 0) {
        c.SetPerson(1);
    } else {
        c.CJ = savedCJ;
        c.SP = savedSP;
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
    ClientModel& c = s.client;
    s.rep.sys.files.ClearPending();
    const std::uint8_t savedCJ = c.CJ;
    const std::uint8_t savedSP = c.SP;
    const char savedTypDeclar = c.TypDeclar;
    ReturnCode = 0;
    s.Result = 0;
    s.ModelStoodIn = false;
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
        c.CJ = savedCJ;
        c.SP = savedSP;
    }
}

FirstRecord ReadFirstRecord(const FicClient& rec) {
    FirstRecord f;
    f.NoClient = GetString<9>(rec, first::NoClient);
    f.NomCt = GetString<16>(rec, first::NomCt);
    f.PrenomCt = GetString<16>(rec, first::PrenomCt);
    f.NomCj = GetString<16>(rec, first::NomCj);
    f.PrenomCj = GetString<16>(rec, first::PrenomCj);
    f.Tel = GetString<14>(rec, first::Tel);
    f.ImprimeConj = GetBool(rec, first::ImprimeConj);
    f.TraiteConj = GetBool(rec, first::TraiteConj);
    f.MotPasse = GetString<9>(rec, first::MotPasse);
    std::memcpy(f.TabInput.data(), rec.At(first::TabInput), f.TabInput.size());
    f.Converti = GetBool(rec, first::Converti);
    f.Version = GetString<6>(rec, first::Version);
    f.Send = *rec.At(first::Send);
    f.SoftWare = static_cast<char>(*rec.At(first::SoftWare));
    f.RandCode = *rec.At(first::RandCode);
    f.AlreadyImp = GetBool(rec, first::AlreadyImp);
    f.EFilingCj = GetBool(rec, first::EFilingCj);
    f.EFilingSp = GetBool(rec, first::EFilingSp);
    f.EFilingCjQc = GetBool(rec, first::EFilingCjQc);
    f.EFilingSpQc = GetBool(rec, first::EFilingSpQc);
    f.Statut = *rec.At(first::Statut);
    std::memcpy(f.PtrInterview.data(), rec.At(first::PtrInterview), f.PtrInterview.size());
    f.Efile = GetString<14>(rec, first::Efile);
    f.DateImpression = GetInt32(rec, first::DateImpression);
    f.NasCj = GetString<9>(rec, first::NasCj);
    f.NasSp = GetString<9>(rec, first::NasSp);
    return f;
}

FicClient WriteFirstRecord(const FirstRecord& f) {
    FicClient rec;
    rec.typ = kind::kFirst;
    PutString(rec, first::NoClient, f.NoClient);
    PutString(rec, first::NomCt, f.NomCt);
    PutString(rec, first::PrenomCt, f.PrenomCt);
    PutString(rec, first::NomCj, f.NomCj);
    PutString(rec, first::PrenomCj, f.PrenomCj);
    PutString(rec, first::Tel, f.Tel);
    *rec.At(first::ImprimeConj) = f.ImprimeConj ? 1 : 0;
    *rec.At(first::TraiteConj) = f.TraiteConj ? 1 : 0;
    PutString(rec, first::MotPasse, f.MotPasse);
    std::memcpy(rec.At(first::TabInput), f.TabInput.data(), f.TabInput.size());
    *rec.At(first::Converti) = f.Converti ? 1 : 0;
    PutString(rec, first::Version, f.Version);
    *rec.At(first::Send) = f.Send;
    *rec.At(first::SoftWare) = static_cast<std::uint8_t>(f.SoftWare);
    *rec.At(first::RandCode) = f.RandCode;
    *rec.At(first::AlreadyImp) = f.AlreadyImp ? 1 : 0;
    *rec.At(first::EFilingCj) = f.EFilingCj ? 1 : 0;
    *rec.At(first::EFilingSp) = f.EFilingSp ? 1 : 0;
    *rec.At(first::EFilingCjQc) = f.EFilingCjQc ? 1 : 0;
    *rec.At(first::EFilingSpQc) = f.EFilingSpQc ? 1 : 0;
    *rec.At(first::Statut) = f.Statut;
    std::memcpy(rec.At(first::PtrInterview), f.PtrInterview.data(), f.PtrInterview.size());
    PutString(rec, first::Efile, f.Efile);
    PutInt32(rec, first::DateImpression, f.DateImpression);
    PutString(rec, first::NasCj, f.NasCj);
    PutString(rec, first::NasSp, f.NasSp);
    return rec;
}

} // namespace qv97
