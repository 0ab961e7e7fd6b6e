/** @file rich_client.h The rich client of the tests and the benchmarks: both returns and both
 * persons filled, overrides, Alt-Q selections, twenty multipage forms of three pages and ten
 * notes. */
#pragma once

#include "clientstore/reader.h"
#include "model/client_model.h"
#include "multipage/page_store.h"
#include "support/vocabulary.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qv97::test {

/// A form with pages of the rich client: its number and the return of its list.
struct RichForm {
    std::uint8_t form;
    char declaration;
};

// Twenty forms, each with a list of its own: eight federal, five common to both returns (their
// lists are reached through the federal return), seven Quebec.
inline constexpr std::array<RichForm, 20> kRichForms = {{
    {17, kFederal},  {18, kFederal},  {33, kFederal},  {44, kFederal}, {52, kFederal},
    {106, kFederal}, {112, kFederal}, {133, kFederal}, {7, kFederal},  {9, kFederal},
    {177, kFederal}, {237, kFederal}, {238, kFederal}, {29, kQuebec},  {31, kQuebec},
    {63, kQuebec},   {181, kQuebec},  {225, kQuebec},  {226, kQuebec}, {227, kQuebec},
}};
inline constexpr int kRichPagesPerForm = 3;
inline constexpr int kRichNotes = 10;

/// The notes of the rich client: ten files of 1 200 bytes ending with the end-of-file mark, so
/// that they read back exactly.
inline std::vector<Note> RichNotes() {
    std::vector<Note> notes;
    for (int n = 0; n < kRichNotes; ++n) {
        Note note;
        note.name = "NOTE" + std::to_string(n) + ".NOT";
        std::string text;
        while (text.size() < 1199) {
            text += "Note " + std::to_string(n) + " du client, ligne " +
                    std::to_string(text.size()) +
                    " : d\xE9"
                    "ductions.\r\n";
        }
        text.resize(1199);
        text += '\x1A';
        note.bytes.assign(text.begin(), text.end());
        notes.push_back(std::move(note));
    }
    return notes;
}

/// Fills the allocated, cleared tables and empty page lists with the rich client: client
/// 123456789 with a Quebec return, scrambling code 77.
inline void FillRichClient(ClientModel& c, PageStore& pages) {
    c.Param[10] = 'J';
    c.NoClient.Assign("123456789");
    c.RandCode = 77;
    c.TypeProduit = 'Q';
    for (TableNumerique* n : {c.NT1.get(), c.NTp1.get()}) {
        for (int p = 1; p <= kPersons; ++p) {
            for (int f = 1; f <= CteBN; f += 16) {
                (*n)[p][f] = Real48::FromDouble(f * 1.25 + p);
            }
            (*n)[p][kNumericFields] = Real48::FromDouble(-p);
        }
    }
    (*c.NT1)[1][3] = Real48::FromDouble(123456789);
    (*c.NT1)[2][3] = Real48::FromDouble(987654321);
    (*c.NT1)[1][798] = Real48::FromDouble(5145551234.0);
    for (TableAlpha* a : {c.AT1.get(), c.ATp1.get()}) {
        for (int p = 1; p <= kPersons; ++p) {
            for (int f = 1; f <= CteBA; f += 11) {
                (*a)[p][f].Assign("Texte " + std::to_string(f) + " \xE9t\xE9 " + std::to_string(p));
            }
        }
    }
    (*c.AT1)[1][2].Assign("Tremblay");
    (*c.AT1)[1][282].Assign("Ren\xE9"
                            "e");
    for (TableOveride* o : {c.TableOverT1.get(), c.TableOverTp1.get()}) {
        for (int f = 7; f <= CteBN; f += 120) {
            (*o)[f] = static_cast<std::uint8_t>(1 + f % 3);
        }
    }
    for (int i = 1; i <= 20; ++i) {
        TypTransfert& t = (*c.TransSel)[i];
        t.AltQPressed = true;
        t.cj = static_cast<std::uint8_t>(1 + i % 2);
        t.NoPage = static_cast<std::uint8_t>(i % 3);
        t.NoForm = static_cast<std::uint8_t>(i);
        t.NoElem = static_cast<std::int16_t>(100 + i);
        t.Valeur = Real48::FromDouble(i * 2.5);
    }
    const std::uint8_t savedCJ = c.CJ;
    for (std::size_t i = 0; i < kRichForms.size(); ++i) {
        const RichForm rf = kRichForms[i];
        const auto person = static_cast<std::uint8_t>(1 + i % 2);
        c.SetPerson(person);
        TypInputArray& flags = rf.declaration == kFederal ? *c.TabInput : *c.TabInputTp1;
        flags[person][rf.form] = true;
        for (int k = 0; k < kRichPagesPerForm; ++k) {
            TypFormsPtr list = GetPtrMultiPage(pages, c, rf.form, rf.declaration, true);
            SeekPage(list, k);
            Forms& page = list->Page;
            for (int slot = 1; slot <= 30; ++slot) {
                page.N[slot] = Real48::FromDouble(rf.form * 1000 + k * 100 + slot + 0.5);
            }
            for (int slot = 1; slot <= 5; ++slot) {
                page.A[slot].Assign("Page " + std::to_string(k + 1) + " texte " +
                                    std::to_string(slot));
            }
            page.O[1].SetNoElem(4);
            page.O[1].Cod = 2;
            page.O[2].SetNoElem(9);
            page.O[2].Cod = 1;
        }
    }
    c.SetPerson(savedCJ);
}

} // namespace qv97::test
