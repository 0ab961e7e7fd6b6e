/** @file client_model.h One client in memory: the numeric, text and override tables of both
 * returns, the per-form flags, the Alt-Q selections, the identity values of the first record and
 * the current-return selection (TypDeclar, N, A, TableOver, CJ, SP). */
#pragma once

#include "model/host_parameters.h"
#include "model/values.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace qv97::model {

/// The returns a client's tables belong to, as TypDeclar names them.
inline constexpr char kFederal = '1'; ///< the federal return (T1)
inline constexpr char kQuebec = '3';  ///< the Quebec return (TP1)

inline constexpr int kPersons = 2;           ///< row 1 the taxpayer, row 2 the spouse
inline constexpr std::uint8_t kTaxpayer = 1; ///< the taxpayer's row of the tables and page lists
inline constexpr std::uint8_t kSpouse = 2;   ///< the spouse's row
inline constexpr int kNumericFields = 5261;  ///< numeric (and override) field numbers 1..5261
inline constexpr int kAlphaFields = 743;     ///< text field numbers 1..743
inline constexpr int kFormNumbers = 255;     ///< form numbers 1..255
inline constexpr int kTransferSelections = 124;
/// The page window: numeric slots CteBN+1..CteBN+460 and text slots CteBA+1..CteBA+70 show one
/// page of a multipage form; they are never written to the table records of a client file.
inline constexpr int CteBN = 4800;
inline constexpr int CteBA = 672;
inline constexpr int kPageNumeric = 460;
inline constexpr int kPageAlpha = 70;

/// A fixed array indexed from 1, as the tax tables number their fields, persons and forms.
template <typename T, int Count>
struct OneBased {
    std::array<T, Count> items{};

    static constexpr bool InRange(int i) { return i >= 1 && i <= Count; }
    T& operator[](int i) {
        assert(InRange(i));
        return items[static_cast<std::size_t>(i - 1)];
    }
    const T& operator[](int i) const {
        assert(InRange(i));
        return items[static_cast<std::size_t>(i - 1)];
    }
};

struct TableNumerique : OneBased<OneBased<Real48, kNumericFields>, kPersons> {};
struct TableAlpha : OneBased<OneBased<TypAlpha, kAlphaFields>, kPersons> {};
struct TableOveride : OneBased<std::uint8_t, kNumericFields> {};
struct TypInputArray : OneBased<OneBased<bool, kFormNumbers>, kPersons> {};
using TypTabInputMulti = TypInputArray;

/// One Alt-Q selection: a Quebec value the user chose to offer to the federal return.
struct TypTransfert {
    bool AltQPressed = false;
    std::uint8_t cj = 0; ///< person 1 or 2; 0 = free entry
    std::uint8_t NoPage = 0;
    std::uint8_t NoForm = 0;
    std::int16_t NoElem = 0;
    Real48 Valeur{};
};
struct TransfertSel : OneBased<TypTransfert, kTransferSelections> {};

static_assert(sizeof(TableNumerique) == 63132);
static_assert(sizeof(TableAlpha) == 49038);
static_assert(sizeof(TableOveride) == 5261);
static_assert(sizeof(TypInputArray) == 510);
static_assert(sizeof(TypTransfert) == 12);
static_assert(sizeof(TransfertSel) == 1488);

/// Override codes of TableOveride: which person's value the user forced by hand.
namespace override_code {
inline constexpr std::uint8_t kNone = 0;
inline constexpr std::uint8_t kBoth = 1;
inline constexpr std::uint8_t kTaxpayer = 2;
inline constexpr std::uint8_t kSpouse = 3;
} // namespace override_code

/// The client tables, identity values and selection state of one conversion run. The tables are
/// allocated and released by the conversion driver; everything else only fills, clears and reads
/// them.
struct ClientModel {
    // Tables of the federal ('1') and Quebec ('3') returns.
    std::unique_ptr<TableNumerique> NT1, NTp1;
    std::unique_ptr<TableAlpha> AT1, ATp1;
    std::unique_ptr<TableOveride> TableOverT1, TableOverTp1;
    std::unique_ptr<TypInputArray> TabInput, TabF9, TabInputTp1, TabF9Tp1;
    std::unique_ptr<TypTabInputMulti> TabInputMulti;
    std::unique_ptr<TypInputArray> NoFormInput;
    std::unique_ptr<TransfertSel> TransSel;
    std::unique_ptr<std::array<char, 300>> CodeImp; ///< the client's print codes

    // The current return and person. N, A and TableOver always name the tables of one return.
    char TypDeclar = kFederal;
    std::uint8_t CJ = 1;
    std::uint8_t SP = 2;
    TableNumerique* N = nullptr;
    TableAlpha* A = nullptr;
    TableOveride* TableOver = nullptr;

    // Identity values carried by the first record of a client file.
    PString<9> NoClient;       ///< client number, the stem of the file name
    PString<9> MotPasse;       ///< password (mot de passe), held in clear while loaded
    std::uint8_t RandCode = 0; ///< the file's scrambling code
    bool DataCode = false;     ///< the table texts of the file are scrambled
    bool Converti = false;     ///< the client came out of a carry-forward conversion
    char TypeProduit = ' ';    ///< product code of the program that wrote the file
    /// Electronic filing (federal taxpayer, spouse; Quebec taxpayer, spouse).
    bool EFilingCj = false, EFilingSp = false, EFilingCjQc = false, EFilingSpQc = false;
    std::uint8_t SEND = 0;                     ///< transmission byte
    PString<14> EFileStatut{"00000000000000"}; ///< electronic-filing status
    std::int32_t DateImpression = 0;           ///< print date as the host stores it
    bool ImprimeConjoint = false;              ///< print the spouse's return too

    std::int32_t NbTrans = 0; ///< selections read by the last load

    /// The host's 100-character parameter string (1-based positions: 8 language, 10 model
    /// directory from the configuration file, 11 edition code, 41 model choice).
    std::string Param = std::string(100, ' ');

    /// Character `position` (1-based) of Param, or a blank past its end.
    [[nodiscard]] char ParamAt(std::size_t position) const {
        return position >= 1 && position <= Param.size() ? Param[position - 1] : ' ';
    }
    /// The host's edition code (kEditionCodePosition).
    [[nodiscard]] char EditionCode() const { return ParamAt(kEditionCodePosition); }
    void SetEditionCode(char code) { Param[kEditionCodePosition - 1] = code; }
    /// The language of the host's messages (kLanguagePosition): 'F' French, else English.
    [[nodiscard]] char LanguageCode() const { return ParamAt(kLanguagePosition); }
    /// The edition with a Quebec return: the client also has one.
    [[nodiscard]] bool HasQuebecReturn() const { return EditionCode() == kEditionWithQuebecReturn; }

    /// Allocates every client table (cleared) and selects the federal ones.
    void AllocateTables();
    /// Releases every client table; the current pointers become null.
    void ReleaseTables();

    /// Points N, A and TableOver at the tables of return kFederal or kQuebec; any other code
    /// leaves them.
    void SelectTables(char declaration);
    /// Sets TypDeclar and selects its tables.
    void SelectDeclaration(char declaration);
    /// Sets CJ and the other person SP together.
    void SetPerson(std::uint8_t person) {
        CJ = person;
        SP = static_cast<std::uint8_t>((person % 2) + 1);
    }
};

/// Keeps the current-return selection (TypDeclar with its tables N, A and TableOver, and the
/// persons CJ and SP) for a scope and puts it back when the scope ends, however it ends.
class SelectionGuard {
public:
    explicit SelectionGuard(ClientModel& c)
        : c_(c), TypDeclar_(c.TypDeclar), CJ_(c.CJ), SP_(c.SP), N_(c.N), A_(c.A),
          TableOver_(c.TableOver) {}
    ~SelectionGuard() {
        c_.TypDeclar = TypDeclar_;
        c_.CJ = CJ_;
        c_.SP = SP_;
        c_.N = N_;
        c_.A = A_;
        c_.TableOver = TableOver_;
    }
    SelectionGuard(const SelectionGuard&) = delete;
    SelectionGuard& operator=(const SelectionGuard&) = delete;
    SelectionGuard(SelectionGuard&&) = delete;
    SelectionGuard& operator=(SelectionGuard&&) = delete;

private:
    ClientModel& c_;
    char TypDeclar_;
    std::uint8_t CJ_;
    std::uint8_t SP_;
    TableNumerique* N_;
    TableAlpha* A_;
    TableOveride* TableOver_;
};

/// A cell of a cleared table: the value 0 (six zero bytes), the text of length 0 followed by 32
/// blanks.
inline Real48 ClearedCell(const Real48&) {
    return Real48{};
}
inline TypAlpha ClearedCell(const TypAlpha&) {
    TypAlpha cleared;
    cleared.Clear();
    return cleared;
}

/// Every value of one numeric table, both rows, := 0.
void ClearTable(TableNumerique& t);
/// Every text of one text table, both rows, := length 0 followed by 32 blanks.
void ClearTable(TableAlpha& t);

/// A copy of a two-person table that keeps only the cells whose bytes differ from a cleared
/// table's: this year's model client holds a few dozen values in tables of thousands of cells.
/// Written over a cleared table, it gives back the table copied byte for byte.
template <typename Table>
class SparseTable {
public:
    using Cell = std::remove_cvref_t<decltype(std::declval<const Table&>()[1][1])>;

    SparseTable() = default;
    explicit SparseTable(const Table& table) {
        // Compared a block of cells at a time with a cleared block: most blocks are cleared.
        constexpr std::size_t kBlock = 64;
        std::array<Cell, kBlock> cleared;
        cleared.fill(ClearedCell(Cell{}));
        for (int person = 1; person <= kPersons; ++person) {
            const auto& row = table[person].items;
            for (std::size_t start = 0; start < row.size(); start += kBlock) {
                const std::size_t count = std::min(kBlock, row.size() - start);
                if (std::memcmp(&row[start], cleared.data(), count * sizeof(Cell)) == 0) {
                    continue;
                }
                for (std::size_t i = start; i < start + count; ++i) {
                    if (std::memcmp(&row[i], cleared.data(), sizeof(Cell)) != 0) {
                        cells_.push_back({static_cast<std::uint8_t>(person),
                                          static_cast<std::uint16_t>(i + 1), row[i]});
                    }
                }
            }
        }
    }

    /// Writes the kept cells over `cleared`, a cleared table.
    void CopyInto(Table& cleared) const {
        for (const Kept& kept : cells_) {
            cleared[kept.person][kept.field] = kept.cell;
        }
    }

    /// Cells kept: those that differ from a cleared table's.
    [[nodiscard]] std::size_t size() const { return cells_.size(); }

private:
    struct Kept {
        std::uint8_t person;
        std::uint16_t field;
        Cell cell;
    };
    std::vector<Kept> cells_;
};

/// Every value of NT1 and NTp1, both rows, := 0.
void InitTabNum(ClientModel& c);
/// Every text of AT1 and ATp1, both rows, := length 0 followed by 32 blanks.
void InitTabAlpha(ClientModel& c);
/// Clears TableOverT1, and TableOverTp1 only for a client with a Quebec return; then
/// NbTrans := 0.
void InitTabOver(ClientModel& c);
/// TabInput and TabInputTp1, both rows, all forms := false.
void InitTabInput(ClientModel& c);
/// TabF9 and TabF9Tp1, both rows, all forms := false.
void InitTabF9(ClientModel& c);
/// AltQPressed := false for all 124 selections; unless keep, also cj, NoPage, NoForm, NoElem and
/// Valeur := 0.
void InitTableTransfert(ClientModel& c, bool keep);

/// Index of a multipage record kind 'I'..'N' in FlagMulti.
constexpr std::size_t FlagMultiIndex(char kind) {
    return static_cast<std::size_t>(kind - 'I');
}

} // namespace qv97::model
