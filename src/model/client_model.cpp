/** @file client_model.cpp Allocation, selection and clearing of the client tables. */
#include "model/client_model.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace qv97::model {

namespace {
// A value of 0 is six zero bytes: a numeric table is cleared as one block.
static_assert(std::is_trivially_copyable_v<TableNumerique>);

void ClearFlags(TypInputArray& t) {
    for (auto& row : t.items) {
        row.items.fill(false);
    }
}
} // namespace

void ClearTable(TableNumerique& t) {
    // Covers both persons at once: 2 x 5261 x 6 = 63132 bytes.
    std::memset(static_cast<void*>(&t), 0, sizeof t);
}

void ClearTable(TableAlpha& t) {
    // Zero bytes would not do here, since a cleared text keeps 32 blanks after its length; the
    // first row is built cell by cell and then serves as the pattern for the other.
    t.items.front().items.fill(ClearedCell(TypAlpha{}));
    std::fill(t.items.begin() + 1, t.items.end(), t.items.front()); // a whole row at a time
}

void ClientModel::AllocateTables() {
    NT1 = std::make_unique<TableNumerique>();
    NTp1 = std::make_unique<TableNumerique>();
    AT1 = std::make_unique<TableAlpha>();
    ATp1 = std::make_unique<TableAlpha>();
    TableOverT1 = std::make_unique<TableOveride>();
    TableOverTp1 = std::make_unique<TableOveride>();
    TabInput = std::make_unique<TypInputArray>();
    TabF9 = std::make_unique<TypInputArray>();
    TabInputTp1 = std::make_unique<TypInputArray>();
    TabF9Tp1 = std::make_unique<TypInputArray>();
    TabInputMulti = std::make_unique<TypTabInputMulti>();
    NoFormInput = std::make_unique<TypInputArray>();
    TransSel = std::make_unique<TransfertSel>();
    CodeImp = std::make_unique<std::array<char, 300>>();
    CodeImp->fill(' ');
    // make_unique leaves the numbers, overrides and flags at zero, but the texts still need their
    // blanks.
    ClearTable(*AT1);
    ClearTable(*ATp1);
    // These three only point into tables owned above, so they hold until ReleaseTables or another
    // allocation.
    N = NT1.get();
    A = AT1.get();
    TableOver = TableOverT1.get();
}

void ClientModel::ReleaseTables() {
    // Cleared along with their owners, so that none is left pointing at freed memory.
    N = nullptr;
    A = nullptr;
    TableOver = nullptr;
    NT1.reset();
    NTp1.reset();
    AT1.reset();
    ATp1.reset();
    TableOverT1.reset();
    TableOverTp1.reset();
    TabInput.reset();
    TabF9.reset();
    TabInputTp1.reset();
    TabF9Tp1.reset();
    TabInputMulti.reset();
    NoFormInput.reset();
    TransSel.reset();
    CodeImp.reset();
}

// Leaves TypDeclar alone; SelectDeclaration changes both together.
void ClientModel::SelectTables(char declaration) {
    if (declaration == kFederal) {
        N = NT1.get();
        A = AT1.get();
        TableOver = TableOverT1.get();
    } else if (declaration == kQuebec) {
        N = NTp1.get();
        A = ATp1.get();
        TableOver = TableOverTp1.get();
    }
}

void ClientModel::SelectDeclaration(char declaration) {
    TypDeclar = declaration;
    SelectTables(declaration);
}

// Dereferences the tables unchecked, as the other Init functions do: AllocateTables must have run.
void InitTabNum(ClientModel& c) {
    ClearTable(*c.NT1);
    ClearTable(*c.NTp1);
}

void InitTabAlpha(ClientModel& c) {
    ClearTable(*c.AT1);
    ClearTable(*c.ATp1);
}

void InitTabOver(ClientModel& c) {
    c.TableOverT1->items.fill(0);
    // The edition code comes from Param, which must be filled in before this call; without a
    // Quebec return, TableOverTp1 keeps its contents.
    if (c.HasQuebecReturn()) {
        c.TableOverTp1->items.fill(0);
    }
    c.NbTrans = 0;
}

void InitTabInput(ClientModel& c) {
    ClearFlags(*c.TabInput);
    ClearFlags(*c.TabInputTp1);
}

void InitTabF9(ClientModel& c) {
    ClearFlags(*c.TabF9);
    ClearFlags(*c.TabF9Tp1);
}

// With keep, a selection such as cj 1, NoElem 20 loses only its mark and retains its person, place
// and value; without it the entry becomes free, cj 0.
void InitTableTransfert(ClientModel& c, bool keep) {
    for (auto& sel : c.TransSel->items) {
        sel.AltQPressed = false;
        if (!keep) {
            sel.cj = 0;
            sel.NoPage = 0;
            sel.NoForm = 0;
            sel.NoElem = 0;
            sel.Valeur = Real48{};
        }
    }
}

} // namespace qv97::model
