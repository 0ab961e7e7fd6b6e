/** @file writer.cpp Writing client files: the first record, the table records, the page records
 * and the note records, and the save with its backup and restoration. */
#include "clientstore/writer.h"

#include "clientstore/client_files.h"
#include "clientstore/host_files.h"
#include "clientstore/names.h"
#include "clientstore/scrambling.h"
#include "messages/error_reporting.h"
#include "messages/message_file.h"
#include "messages/texts.h"
#include "model/restored_on_exit.h"
#include "model/well_known_fields.h"
#include "multipage/form_map.h"
#include "multipage/page_store.h"
#include "multipage/utilities.h"
#include "platform/files.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace qv97::store {

namespace {

constexpr std::int16_t kMsgSaving = 32;

constexpr std::size_t kNameWidth = 16;
constexpr std::size_t kTelWidth = 14;
constexpr std::string_view kVersion = "V40   ";

/// The records of one file being encoded.
struct Encoder {
    ClientStore& s;
    ClientModel& c;
    std::vector<FicClient>& out;
    char TypDuRecord = 0;    ///< kind of the record being written
    std::int32_t NoPage = 0; ///< the page being written, counted in its form's list from 1
};

/// Stamps the record with the kind in TypDuRecord, adds it to the file and zero-fills the buffer.
void EcritRecord(Encoder& e, FicClient& UnRecord) {
    UnRecord.typ = e.TypDuRecord;
    e.out.push_back(UnRecord);
    UnRecord = FicClient{};
}

TypAlpha TextEntry(std::string_view text) {
    TypAlpha value; // bytes past the length stay 0
    value.Assign(text);
    return value;
}

// ---------------------------------------------------------------------------------------------
// First record

/// The packed form flags of the first record (SauveTabInput: "save the form flags").
std::array<std::uint8_t, 255> SauveTabInput(const TypInputArray& TabInput,
                                            const TypInputArray& TabF9,
                                            const TypInputArray& TabInputTp1,
                                            const TypInputArray& TabF9Tp1) {
    const TypInputArray* const tables[] = {&TabInput, &TabF9, &TabInputTp1, &TabF9Tp1};
    std::array<std::uint8_t, 255> packed{};
    for (int f = 1; f <= kFormNumbers; ++f) {
        unsigned byte = 0;
        for (unsigned bit = 0; bit < 8; ++bit) {
            if ((*tables[bit / 2])[1 + static_cast<int>(bit % 2)][f]) {
                byte |= 1U << bit;
            }
        }
        packed[static_cast<std::size_t>(f - 1)] = static_cast<std::uint8_t>(byte);
    }
    return packed;
}

/// Writes the first record: the identity values, names and numbers taken from the tables, and the
/// packed form flags.
void SaveFirstRecord(Encoder& e) {
    ClientModel& c = e.c;
    c.MotPasse.Assign(""); // a converted client file carries no password
    if (IsModelClientNumber(c.NoClient.view())) {
        c.Converti = false;
    }
    const bool federal = c.TypDeclar == kFederal;
    const TableNumerique& n = *c.N;
    const TableAlpha& a = *c.A;
    const int firstName = federal ? kFirstNameT1 : kFirstNameTp1;

    FirstRecord f;
    f.Tel.Assign(FormatTelephone(n[1][federal ? kTelephoneT1 : kTelephoneTp1]));
    f.NoClient = c.NoClient;
    f.NomCt.Assign(a[1][kLastNameField].view().substr(0, kNameWidth));
    f.PrenomCt.Assign(a[1][firstName].view().substr(0, kNameWidth));
    f.NomCj.Assign(a[2][kLastNameField].view().substr(0, kNameWidth));
    f.PrenomCj.Assign(a[2][firstName].view().substr(0, kNameWidth));
    f.Efile.Assign(c.EFileStatut.view());
    f.MotPasse.Assign(EncryptDecryptPswd(c.MotPasse.view()));
    f.ImprimeConj = c.ImprimeConjoint;
    f.Statut = 0;
    f.TraiteConj = n[1][kSpousePreparedField].ToDouble() == 1.0;
    f.Converti = c.Converti;
    f.Version.Assign(kVersion);
    f.TabInput = SauveTabInput(*c.TabInput, *c.TabF9, *c.TabInputTp1, *c.TabF9Tp1);
    f.SoftWare = c.TypeProduit;
    f.EFilingCj = false;
    f.EFilingSp = false;
    f.Send = 0;
    f.RandCode = c.RandCode;
    f.DateImpression = c.DateImpression;
    f.AlreadyImp = false;
    f.NasCj.Assign(FormatWholeNumber(n[1][kSinField], 9));
    f.NasSp.Assign(FormatWholeNumber(n[2][kSinField], 9));

    e.TypDuRecord = kind::kFirst;
    FicClient rec = WriteFirstRecord(f);
    EcritRecord(e, rec);
}

// ---------------------------------------------------------------------------------------------
// Table records

/// A record being filled with entries of one kind (TestPourEcrire): an entry index and whether
/// the record holds data entries besides markers. It is written when full, with its index
/// starting again at 1.
struct RecordBuffer {
    explicit RecordBuffer(char recordKind) : kind(recordKind) {}
    char kind;
    FicClient rec;
    int index = 1;
    bool data = false;
};

// The buffer's index always names an entry of the body: it starts again at 1 when it passes the
// last one.
void SetEntry(FicClient& rec, int k, std::int16_t pos, const Real48& valeur) {
    [[maybe_unused]] const bool stored = rec.SetNum(k, pos, valeur);
    assert(stored);
}
void SetEntry(FicClient& rec, int k, std::int16_t pos, const TypAlpha& valeur) {
    [[maybe_unused]] const bool stored = rec.SetAlp(k, pos, valeur);
    assert(stored);
}
constexpr int Capacity(const Real48& /*entry*/) {
    return kNumEntries;
}
constexpr int Capacity(const TypAlpha& /*entry*/) {
    return kAlphaEntries;
}

void WriteBuffer(Encoder& e, RecordBuffer& b) {
    e.TypDuRecord = b.kind;
    EcritRecord(e, b.rec);
    b.index = 1;
    b.data = false;
}

/// Adds (pos, valeur) at the buffer's index; `data` tells a value from a marker.
template <typename Value>
void TestPourEcrire(Encoder& e, RecordBuffer& b, std::int16_t pos, const Value& valeur,
                    bool data = true) {
    SetEntry(b.rec, b.index, pos, valeur);
    b.data = b.data || data;
    if (++b.index > Capacity(valeur)) {
        WriteBuffer(e, b);
    }
}

/// Writes the last record, never an empty one (nor, `dataOnly`, one of markers only): the entry
/// after the last one is left zero (value 0, empty text) and ends the list of entries.
void CloseRecord(Encoder& e, RecordBuffer& b, bool dataOnly = false) {
    if (b.index > 1 && (b.data || !dataOnly)) {
        WriteBuffer(e, b);
    }
}

/// True when `count` bytes from `p` are all 0 (read eight at a time).
bool AllZeroBytes(const void* p, std::size_t count) {
    const auto* bytes = static_cast<const unsigned char*>(p);
    std::uint64_t any = 0;
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + i, 8);
        any |= word;
    }
    for (; i < count; ++i) {
        any |= bytes[i];
    }
    return any == 0;
}

/// Calls f(i) for every i in first..last whose element is not `empty`; the tables are mostly
/// empty, so runs of eight elements whose bytes are all 0 are passed over at once.
template <typename T, int Count, typename IsEmpty, typename F>
void ForNonEmpty(const OneBased<T, Count>& values, int first, int last, IsEmpty&& empty, F&& f) {
    constexpr int kRun = 8;
    for (int i = first; i <= last;) {
        if (i + kRun - 1 <= last && AllZeroBytes(&values[i], kRun * sizeof(T))) {
            i += kRun;
            continue;
        }
        if (!empty(values[i])) {
            f(static_cast<std::int16_t>(i));
        }
        ++i;
    }
}

/// Calls f(field) for every non-empty element of a numeric row or the override table among the
/// fields the table records hold: all but the page window.
template <typename T, typename IsEmpty, typename F>
void ForStoredNumericFields(const OneBased<T, kNumericFields>& values, IsEmpty&& empty, F&& f) {
    ForNonEmpty(values, 1, CteBN, empty, f);
    ForNonEmpty(values, CteBN + kPageNumeric + 1, kNumericFields, empty, f);
}

bool ZeroValue(const Real48& v) {
    return v.IsZero();
}
bool NoOverride(std::uint8_t code) {
    return code == 0;
}

template <typename F>
void ForStoredAlphaFields(F&& f) {
    for (int field = 1; field <= CteBA; ++field) {
        f(static_cast<std::int16_t>(field));
    }
    for (int field = CteBA + kPageAlpha + 1; field <= kAlphaFields; ++field) {
        f(static_cast<std::int16_t>(field));
    }
}

/// A selection's value of zero is stored as TransZero: a zero would end the record's entries.
Real48 WithTransZero(const Real48& v) {
    return v.IsZero() ? TransZero : v;
}

/// Writes the numeric table records of the return (SauveTabNum: "save the numeric table"): each
/// person's values, the override codes and, for the federal return, the Alt-Q selections.
void SauveTabNum(Encoder& e, char TypDeclar) {
    ClientModel& c = e.c;
    c.SelectTables(TypDeclar);
    RecordBuffer t(TypDeclar == kFederal ? kind::kNumT1 : kind::kNumTp1);
    const Real48 overrideMarker = Real48::FromDouble(table_marker::kOverridesValue);
    for (int p = 1; p <= kPersons; ++p) {
        TestPourEcrire(e, t, table_marker::kPerson, WholeNumberValue(p));
        const auto& row = (*c.N)[p];
        ForStoredNumericFields(row, ZeroValue,
                               [&](std::int16_t f) { TestPourEcrire(e, t, f, row[f]); });
    }
    TestPourEcrire(e, t, table_marker::kOverrides, overrideMarker);
    const TableOveride& over = *c.TableOver;
    ForStoredNumericFields(over, NoOverride, [&](std::int16_t f) {
        TestPourEcrire(e, t, f, WholeNumberValue(over[f]));
    });
    if (TypDeclar == kFederal) {
        for (const TypTransfert& sel : c.TransSel->items) {
            if (sel.cj == 0) {
                continue;
            }
            TestPourEcrire(e, t, table_marker::kSelection, WholeNumberValue(sel.cj));
            TestPourEcrire(e, t, sel.NoPage, WithTransZero(WholeNumberValue(sel.NoForm)));
            TestPourEcrire(e, t, sel.NoElem, WithTransZero(sel.Valeur));
        }
    }
    CloseRecord(e, t);
}

/// Writes the text table records of the return (SauveTabAlpha: "save the text table"), scrambled
/// when DataCode.
void SauveTabAlpha(Encoder& e, char TypDeclar, bool DataCode) {
    ClientModel& c = e.c;
    c.SelectTables(TypDeclar);
    const auto& codepage = e.s.rep.sys.codepage;
    RecordBuffer t(TypDeclar == kFederal ? kind::kAlpT1 : kind::kAlpTp1);
    // Every text, the person markers included, goes to the OEM code page and is then scrambled.
    const auto add = [&](std::int16_t pos, std::string_view text) {
        std::string stored = codepage.AnsiToOem(text.substr(0, TypAlpha::capacity));
        if (DataCode) {
            stored = CoderAlpha(stored, c.RandCode, c.NoClient.view());
        }
        TestPourEcrire(e, t, pos, TextEntry(stored));
    };
    for (int p = 1; p <= kPersons; ++p) {
        add(table_marker::kPerson, p == 1 ? "1" : "2");
        const auto& row = (*c.A)[p];
        ForStoredAlphaFields([&](std::int16_t f) {
            if (!row[f].empty()) {
                add(f, row[f].view());
            }
        });
    }
    CloseRecord(e, t);
}

// ---------------------------------------------------------------------------------------------
// Page records

/// The two record buffers of the page streams; each is written when it fills, so records of the
/// two kinds interleave.
struct PageBuffers {
    RecordBuffer num{kind::kPageNumT1};
    RecordBuffer alp{kind::kPageAlpT1};
};

/// Writes one page (TransferData): its page marker, its values and overrides in the numeric
/// stream, its page marker and texts in the text stream.
void TransferData(Encoder& e, PageBuffers& b, const Forms& page) {
    ++e.NoPage;
    const auto noPage = static_cast<std::int16_t>(e.NoPage);
    TestPourEcrire(e, b.num, page_marker::kPage, WholeNumberValue(noPage), false);
    ForNonEmpty(page.N, 1, kPageNumeric, ZeroValue,
                [&](std::int16_t i) { TestPourEcrire(e, b.num, i, page.N[i], true); });
    TestPourEcrire(e, b.num, page_marker::kOverrides,
                   WholeNumberValue(page_marker::kOverridesValue), false);
    for (const OverrideEntry& o : page.O.items) {
        if (o.NoElem() != 0) {
            TestPourEcrire(e, b.num, o.Cod, WholeNumberValue(o.NoElem()), true);
        }
    }
    TestPourEcrire(e, b.alp, noPage, TextEntry(page_marker::kPageText), false);
    for (int i = 1; i <= kPageAlpha; ++i) {
        if (!page.A[i].empty()) {
            TestPourEcrire(e, b.alp, static_cast<std::int16_t>(i), TextEntry(page.A[i].view()),
                           true);
        }
    }
}

/// Writes the markers and the pages of one form's list for person p; the person marker goes
/// first when `personPending`, before the first form of the person.
void SaveFormPages(Encoder& e, PageBuffers& b, int p, std::uint8_t form, bool personPending) {
    ClientStore& s = e.s;
    s.NoForm = form;
    if (personPending) {
        TestPourEcrire(e, b.num, page_marker::kPerson, WholeNumberValue(p), false);
    }
    TestPourEcrire(e, b.num, page_marker::kForm, WholeNumberValue(form), false);
    if (personPending) {
        TestPourEcrire(e, b.alp, static_cast<std::int16_t>(p), TextEntry(page_marker::kPersonText),
                       false);
    }
    TestPourEcrire(e, b.alp, static_cast<std::int16_t>(form), TextEntry(page_marker::kFormText),
                   false);
    for (TypFormsPtr node = FirstPage(s.pages.PtrMultiPage); node != nullptr; node = node->Next) {
        TransferData(e, b, node->Page);
    }
}

/// One pass over the forms of the current return (or, `statement`, over the common forms): for
/// each person and form, the markers and the pages in both buffers.
void SavePagePass(Encoder& e, PageBuffers& b, bool statement) {
    ClientModel& c = e.c;
    ClientStore& s = e.s;
    const char decl = c.TypDeclar;
    // SetRecordType: the kinds of the section.
    b.num = RecordBuffer(statement ? kind::kPageNumCommon
                                   : (decl == kFederal ? kind::kPageNumT1 : kind::kPageNumTp1));
    b.alp = RecordBuffer(statement ? kind::kPageAlpCommon
                                   : (decl == kFederal ? kind::kPageAlpT1 : kind::kPageAlpTp1));
    // The class of the forms whose pages the pass writes: the common ones, or the return's own.
    const char passClass = statement ? '0' : decl;
    for (int p = 1; p <= kPersons; ++p) {
        c.SetPerson(static_cast<std::uint8_t>(p));
        bool personPending = true;
        // The multipage forms of the return, in form-number order, the same for both persons.
        for (const std::uint8_t form : MultipageForms(decl)) {
            e.NoPage = 0;
            char kindOfForm = decl;
            s.pages.PtrMultiPage = SetPtrMultipage(s.pages, c, form, decl, kindOfForm);
            if (s.pages.PtrMultiPage != nullptr && kindOfForm == passClass) {
                SaveFormPages(e, b, p, form, personPending);
                personPending = false;
            }
        }
    }
    // The last records, unless they hold only markers.
    CloseRecord(e, b.num, true);
    CloseRecord(e, b.alp, true);
}

/// Writes the page records of the federal, statement and Quebec forms (SaveMultiPage).
void SaveMultiPage(Encoder& e, bool LoadedTmpMN) {
    ClientModel& c = e.c;
    const SelectionGuard keptSelection(c); // the page passes change only TypDeclar
    PageBuffers b;
    c.TypDeclar = kFederal;
    SavePagePass(e, b, false);
    if (!LoadedTmpMN) {
        SavePagePass(e, b, true);
    }
    if (c.HasQuebecReturn()) {
        c.TypDeclar = kQuebec;
        SavePagePass(e, b, false);
    }
}

// ---------------------------------------------------------------------------------------------
// Note records

/// Writes the note records (SaveMemo: "save the memos"): each note in chunks of 495 bytes, the
/// last padded with blanks.
void SaveMemo(Encoder& e, std::span<const Note> notes) {
    e.TypDuRecord = kind::kNote;
    for (const Note& n : notes) {
        NoteRecord note;
        note.FileName.Assign(std::string_view(n.name).substr(0, 8));
        for (std::size_t at = 0; at < n.bytes.size(); at += kNoteChunk) {
            const std::size_t size = std::min(kNoteChunk, n.bytes.size() - at);
            note.Tab.fill(' ');
            std::copy_n(n.bytes.begin() + static_cast<std::ptrdiff_t>(at), size, note.Tab.begin());
            FicClient rec = WriteNoteRecord(note);
            EcritRecord(e, rec);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The file

/// Writes the whole file: message 32 as progress text, the notes of SwapFile collected, the file
/// made in memory and put on the disk in one switch. Status 0, or the first failure met.
void ProcessSave(ClientStore& s, std::string_view Path, std::string_view ClientNum,
                 std::uint16_t& Status) {
    const std::string currentFile = CompFileName(s, Path, ClientNum);
    s.rep.CurrentFile = currentFile;
    std::string reply;
    messages::FicMessage.Message(s.rep, kMsgSaving, reply);

    // The whole file is made in memory first: nothing on the disk changes before it is known.
    std::vector<Note> notes;
    std::vector<std::string> leftOut;
    std::vector<std::string> tooLarge;
    Status = CollectNotes(s, "*.NOT", notes, &leftOut, &tooLarge);
    if (Status != 0) {
        return;
    }
    ReportNotesLeftOut(s, leftOut, tooLarge);
    const std::vector<FicClient> records = EncodeClientFile(s, notes);
    Status = RecoverInterruptedSave(s, currentFile);
    if (Status == 0) {
        Status = WriteClientFile(s, currentFile, records);
    }
    if (Status == 0 && s.SavedRecords != nullptr) {
        *s.SavedRecords = records;
    }
    s.Result = Status;
}

} // namespace

std::string FormatWholeNumber(const Real48& value, int width) {
    // Half away from zero, and never "-0".
    const double whole = NearestWhole(value.ToDouble()) + 0.0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%*.0f", width, whole);
    return buffer;
}

std::string FormatTelephone(const Real48& value) {
    if (value.IsZero()) {
        return std::string(kTelWidth, ' ');
    }
    const std::string digits = FormatWholeNumber(value, 10);
    return "(" + digits.substr(0, 3) + ") " + digits.substr(3, 3) + "-" + digits.substr(6);
}

std::vector<FicClient> EncodeClientFile(ClientStore& s, std::span<const Note> notes,
                                        bool LoadedTmpMN) {
    ClientModel& c = s.client;
    const RestoredOnExit callers(c.CJ, c.SP, s.NoForm);

    // Room for the records of a client with many values and pages, and for every note chunk,
    // so that the records are not copied again as the file grows.
    constexpr std::size_t kTableAndPageRecords = 128;
    std::size_t noteRecords = 0;
    for (const Note& n : notes) {
        noteRecords += (n.bytes.size() + kNoteChunk - 1) / kNoteChunk;
    }
    std::vector<FicClient> out;
    out.reserve(kTableAndPageRecords + noteRecords);
    Encoder e{s, c, out};
    SaveFirstRecord(e);
    SauveTabNum(e, kFederal);
    if (c.HasQuebecReturn()) {
        SauveTabNum(e, kQuebec);
    }
    c.DataCode = !IsModelClientNumber(c.NoClient.view());
    SauveTabAlpha(e, kFederal, c.DataCode);
    if (c.HasQuebecReturn()) {
        SauveTabAlpha(e, kQuebec, c.DataCode);
    }
    SaveMultiPage(e, LoadedTmpMN);
    SaveMemo(e, notes);
    return out;
}

bool IsPackableNoteName(std::string_view name) {
    const auto dot = name.rfind('.');
    // One to eight characters without a dot, then ".NOT": what a note record's name recreates.
    return platform::MatchDosWildcard("????????.NOT", name) && dot != std::string_view::npos &&
           name.find('.') == dot && IsSafeNoteName(name.substr(0, dot));
}

std::uint16_t CollectNotes(ClientStore& s, std::string_view FileMask, std::vector<Note>& notes,
                           std::vector<std::string>* leftOut, std::vector<std::string>* tooLarge) {
    auto& files = s.rep.sys.files;
    const platform::FileServices::Operation operation(files);
    const std::vector<platform::DirEntry> entries =
        files.FindFiles(s.SwapFile + std::string(FileMask));
    // No note file, or no directory, is no note; a directory that cannot be listed would lose
    // every note of the client.
    std::uint16_t status = files.IoResult();
    if (status != 0 && status != platform::status::kFileNotFound &&
        status != platform::status::kPathNotFound) {
        messages::DisplayWarningWindow(s.rep, s.SwapFile, status);
        return status;
    }
    for (const platform::DirEntry& entry : entries) {
        if (entry.isDirectory) {
            continue; // never packed as a note
        }
        Note n{entry.name, {}};
        const platform::PlainFileRead read =
            IsPackableNoteName(entry.name) && entry.isPlainFile
                ? files.ReadPlainFile(entry.path, kMaxNoteBytes, n.bytes)
                : platform::PlainFileRead::NotPlain;
        if (read == platform::PlainFileRead::Failed) {
            messages::CheckFileWarning(s.rep, entry.path, status);
            return status;
        }
        if (read != platform::PlainFileRead::Read) {
            std::vector<std::string>* list =
                read == platform::PlainFileRead::TooLarge && tooLarge != nullptr ? tooLarge
                                                                                 : leftOut;
            if (list != nullptr) {
                list->push_back(entry.name);
            }
            continue;
        }
        notes.push_back(std::move(n));
    }
    return 0;
}

namespace {
/// The names of a list, one after the other, in the Windows code page.
std::string NameList(std::span<const std::string> names) {
    std::string list;
    for (const std::string& name : names) {
        list += (list.empty() ? "" : ", ") + platform::CodePage::Utf8ToAnsi(name);
    }
    return list;
}
} // namespace

void ReportNotesLeftOut(ClientStore& s, std::span<const std::string> names,
                        std::span<const std::string> tooLarge) {
    if (names.empty() && tooLarge.empty()) {
        return;
    }
    const std::string dir = platform::CodePage::Utf8ToAnsi(platform::DisplayPath(s.SwapFile));
    std::string text;
    if (!names.empty()) {
        text =
            messages::Text(messages::TextId::NotesLeftOut, s.rep.Language, {dir, NameList(names)});
    }
    if (!tooLarge.empty()) {
        text += (text.empty() ? "" : "\r\n") + messages::Text(messages::TextId::NotesTooLarge,
                                                              s.rep.Language,
                                                              {dir, NameList(tooLarge)});
    }
    messages::WaitingUi(s.rep).MessageBox(s.rep.MainWindow, text, messages::Caption(s.rep.Language),
                                          platform::mb::kOk | platform::mb::kIconExclamation);
}

void SaveClient(ClientStore& s, std::string_view Path, std::string_view ClientNum,
                std::uint16_t& ReturnCode) {
    ClientModel& c = s.client;
    // One operation on the disk: the notes and the client's files are not changed by another
    // program while the client is saved.
    const platform::FileServices::Operation operation(s.rep.sys.files);
    // The host's entry point: a status its own file calls left pending is not this save's, and
    // must not stop it (each save of the suite starts with the status cleared).
    s.rep.sys.files.ClearPending();
    const std::string clientNum(ClientNum.substr(0, 9));
    ReturnCode = 0;
    s.Result = 0;
    if (!CheckClientNumber(s, clientNum)) {
        ReturnCode = platform::status::kAccessDenied;
        return;
    }
    const RestoredOnExit callers(c.CJ, c.SP, s.NoForm, c.NoClient);

    c.NoClient.Assign(clientNum);
    c.ImprimeConjoint = false;
    if (!IsModelClientNumber(c.NoClient.view())) {
        c.RandCode = Rand(c.RandCode); // every save scrambles with a fresh code
    }
    ProcessSave(s, Path, clientNum, ReturnCode);
}

} // namespace qv97::store
