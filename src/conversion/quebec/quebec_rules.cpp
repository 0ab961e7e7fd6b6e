/** @file quebec_rules.cpp The Quebec return's own rules and the values carried between the two
 * returns. */
#include "conversion/quebec/quebec_rules.h"

#include "conversion/quebec/page_comparison_tables.h"
#include "conversion/quebec/tab_174.h"
#include "conversion/quebec/tab_alt_q.h"
#include "conversion/quebec/tab_tp1_to_t1.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace qv97::conversion {

namespace {

// Last year's federal fields of the taxpayer that decide which selections are kept.
constexpr int kSpouseWithTaxpayer = 1000; ///< 1: the spouse's return is prepared with it
constexpr int kKeepSelections = 12;       ///< 1: the rebuilt selections are kept
constexpr int kKeepSelectionsToo = 3197;  ///< the same, read for the last person converted

constexpr std::uint8_t kForm174 = 174;
constexpr std::uint8_t kForm106 = 106;
constexpr std::uint8_t kForm63 = 63; ///< the Quebec form of the amounts of federal form 106
constexpr std::uint8_t kForm165 = 165;

/// A selection names its page in one byte: pages after the 255th cannot be named.
constexpr int kLastNamedPage = 255;

// ---------------------------------------------------------------------------------------------
// Selection lists

/// Writes selections into the places of a list in order, from one place on, and never past its
/// last place.
class SelectionWriter {
public:
    SelectionWriter(TransfertSel& list, int first) : list_(list), next_(first) {}
    /// Writes from the first place not in use on.
    static SelectionWriter AtFirstFreePlace(TransfertSel& list) {
        int first = 1;
        while (first <= kTransferSelections && list[first].AltQPressed) {
            ++first;
        }
        return {list, first};
    }

    [[nodiscard]] bool Full() const { return next_ > kTransferSelections; }
    /// The place the next selection goes to.
    [[nodiscard]] int Next() const { return next_; }

    /// Puts the selection, in use, at the next place; nothing when the list is full.
    bool Add(const TypTransfert& selection) {
        if (Full()) {
            return false;
        }
        list_[next_] = selection;
        list_[next_].AltQPressed = true;
        ++next_;
        return true;
    }
    bool Add(std::uint8_t cj, int page, std::uint8_t form, std::int16_t field,
             const Real48& valeur) {
        return Add({true, cj, static_cast<std::uint8_t>(page), form, field, valeur});
    }

    /// Frees every place from `first` on: all fields 0, not in use.
    void ClearFrom(int first) {
        for (int place = first; place <= kTransferSelections; ++place) {
            list_[place] = TypTransfert{};
        }
    }

private:
    TransfertSel& list_;
    int next_;
};

/// The persons whose pages are compared: the taxpayer alone when the spouse's return is not
/// prepared with the taxpayer's, both otherwise.
std::uint8_t PersonsCompared(ConversionContext& ctx) {
    return PersonView(ctx, kTaxpayer).N(kSpouseWithTaxpayer) == 0.0 ? kTaxpayer : kSpouse;
}

// ---------------------------------------------------------------------------------------------
// Form 174

/// This year's form 174 page from last year's: each listed slot at its new place, every other
/// slot, text and forced field dropped.
Forms MovedSlots(const Forms& last, std::span<const TypPair> slots) {
    Forms moved;
    InitRecSummary(moved);
    for (const TypPair& slot : slots) {
        moved.N[slot[TabCurrentYear]] = last.N[slot[TabLastYear]];
    }
    return moved;
}

// ---------------------------------------------------------------------------------------------
// Quebec values of last year that become federal values

/// The part of last year's Quebec amount `amount` above the lesser of the Quebec amounts
/// `floor` and `otherFloor`, never below 0: kept by the Quebec pass (`N3744`), it becomes this
/// year's federal field `federal`.
struct PartAboveLesser {
    int amount;
    int floor;
    int otherFloor;
    int federal;
};
constexpr PartAboveLesser kQuebecPartToFederal{1343, 918, 825, 3744};

/// Last year's Quebec amount `quebec` (kept by the Quebec pass, `N2889`) added to last year's
/// federal amount `federal`: this year's federal field `sum`, whose form `form` holds it when it
/// is not 0.
struct QuebecAddedToFederal {
    int quebec;
    int federal;
    int sum;
    std::uint8_t form;
};
constexpr QuebecAddedToFederal kQuebecAddedToFederal{2889, 3637, 2092, 64};

/// The Quebec pass keeps, for one person, last year's Quebec values that the federal pass
/// writes into the federal return.
void KeepQuebecValues(const PersonView& p, QuebecCarry& kept) {
    const std::uint8_t person = p.Person();
    for (int i = 1; i <= static_cast<int>(NbDonneTp1ToT1); ++i) {
        const TypPair& row = TabTP1ToT1[i - 1];
        if (!IsMarker(row)) {
            kept.ValeurTp1ToT1[person][i] = p.RawN(row[TabLastYear]);
        }
    }
    // The amount of field 1343 above the lesser of fields 918 and 825, never below 0.
    const PartAboveLesser& part = kQuebecPartToFederal;
    kept.N3744[person] = Stored(PN(p.N(part.amount) - Min(p.N(part.floor), p.N(part.otherFloor))));
    kept.N2889[person] = p.RawN(kQuebecAddedToFederal.quebec);
    for (int i = 1; i <= static_cast<int>(NbDonneTp1ToT1Alp); ++i) {
        kept.AlphaTp1ToT1[person][i] = p.A(TabTP1ToT1Alp[i - 1][TabLastYear]);
    }
}

/// The federal pass writes the kept Quebec values of one person into this year's federal
/// fields; each form of the table is marked when one of its group's values is non-zero.
void WriteQuebecValues(const PersonView& p, const QuebecCarry& kept) {
    const std::uint8_t person = p.Person();
    TransferByGroups(
        TabTP1ToT1,
        [&](const TypPair& row, int index) {
            const Real48& value = kept.ValeurTp1ToT1[person][index];
            p.SetN2(row[TabCurrentYear], value);
            if (!value.IsZero()) {
                Trace(p.Context(), [](ConversionTrace& t) { ++t.QuebecValuesToFederal; });
            }
            return CarriedValue{!value.IsZero(), !value.IsZero()};
        },
        [&](int form, int /*values*/) { p.SetInput(form); });
    p.SetN2(kQuebecPartToFederal.federal, kept.N3744[person]);
    // Last year's federal amount and the Quebec one together; form 64 holds it when non-zero.
    const QuebecAddedToFederal& added = kQuebecAddedToFederal;
    p.SetN2(added.sum, p.N(added.federal) + Value(kept.N2889[person]));
    if (p.N2(added.sum) != 0.0) {
        p.SetInput(added.form);
    }
    for (int i = 1; i <= static_cast<int>(NbDonneTp1ToT1Alp); ++i) {
        p.SetA2(TabTP1ToT1Alp[i - 1][TabCurrentYear], kept.AlphaTp1ToT1[person][i]);
    }
}

// ---------------------------------------------------------------------------------------------
// Selections of the Quebec values

/// The Quebec value of a federal field that sums Quebec fields.
double QuebecSum(const PersonView& p, const TypAltQSum& row) {
    const double second =
        row.Less == kWhole ? p.N(row.Second) : PN(p.N(row.Second) - p.N(row.Less));
    return p.N(row.First) + second;
}

/// A Quebec page and the federal page of the same number, for one person, whose differing
/// amounts become selections of the given form.
class PagePair {
public:
    PagePair(SelectionWriter& list, const PersonView& p, int page, std::uint8_t form,
             const Forms& quebec, const Forms& federal)
        : list_(list), p_(p), page_(page), form_(form), Q_(quebec), F_(federal) {}

    /// The Quebec page's amount in a slot.
    [[nodiscard]] double Q(int slot) const { return Value(Q_.N[slot]); }
    [[nodiscard]] double F(int slot) const { return Value(F_.N[slot]); }
    [[nodiscard]] const PersonView& Person() const { return p_; }

    /// Offers the Quebec slot's value for the federal slot when they differ.
    bool Offer(int quebecSlot, int federalSlot) const {
        return Offer(Q_.N[quebecSlot], federalSlot);
    }
    /// Offers the value of the Quebec slot only for a person who had Quebec field 1372 last
    /// year; for any other person 0 is offered.
    bool OfferWith1372(int quebecSlot, int federalSlot) const {
        const bool has1372 = !p_.Context().quebec.N1372[p_.Person()].IsZero();
        return Offer(has1372 ? Q_.N[quebecSlot] : Real48{}, federalSlot);
    }
    /// Offers a Quebec total for the federal slot when it differs from the federal total.
    bool OfferTotal(double quebec, double federal, int federalSlot) const {
        return quebec != federal &&
               list_.Add(p_.Person(), page_, form_, static_cast<std::int16_t>(federalSlot),
                         Stored(quebec));
    }

private:
    bool Offer(const Real48& quebec, int federalSlot) const {
        return Value(quebec) != F(federalSlot) &&
               list_.Add(p_.Person(), page_, form_, static_cast<std::int16_t>(federalSlot), quebec);
    }

    SelectionWriter& list_;
    const PersonView& p_;
    int page_;
    std::uint8_t form_;
    const Forms& Q_;
    const Forms& F_;
};

/// Compares, for each person whose pages are compared, the pages of a Quebec form with those of
/// a federal form, page 1 with page 1 and so on until either list or the selection list ends.
/// The selections go after those in use. With dropQuebecPages the person's Quebec pages of the
/// form are then freed: the federal pages and the selections stand for them this year.
template <typename ComparePages>
void CompareWithQuebecPages(ConversionContext& ctx, std::uint8_t quebecForm,
                            std::uint8_t federalForm, bool dropQuebecPages,
                            ComparePages comparePages) {
    SelectionWriter list = SelectionWriter::AtFirstFreePlace(*ctx.client.TransSel);
    const int firstPlace = list.Next();
    const std::uint8_t persons = PersonsCompared(ctx);
    for (std::uint8_t person = kTaxpayer; person <= persons; ++person) {
        const PersonView p(ctx, person);
        TypFormsPtr quebec = p.FirstPageOfOtherReturn(quebecForm);
        TypFormsPtr federal = p.FirstPage(federalForm);
        if (quebec == nullptr || federal == nullptr) {
            continue;
        }
        for (int page = 1;
             quebec != nullptr && federal != nullptr && !list.Full() && page <= kLastNamedPage;
             ++page, quebec = quebec->Next, federal = federal->Next) {
            comparePages(PagePair(list, p, page, federalForm, quebec->Page, federal->Page));
        }
        if (dropQuebecPages) {
            Trace(ctx, [&](ConversionTrace& t) {
                t.forms.push_back({kQuebec, person, quebecForm,
                                   ConversionTrace::FormAction::PagesDropped,
                                   ConversionTrace::DropReason::FederalPagesStandIn,
                                   NbPageOfMultipage(p.FirstPageOfOtherReturn(quebecForm))});
            });
            p.DestroyPagesOfOtherReturn(quebecForm);
        }
    }
    Trace(ctx, [&](ConversionTrace& t) { t.SelectionsFromPages += list.Next() - firstPlace; });
}

/// The amounts of a Quebec form 63 page against its federal form 106 page: the single amounts
/// the Quebec page holds, then the pairs of slots 23 to 27 and 28 to 32 as totals.
void CompareForm106(const PagePair& pages) {
    bool offered = false;
    for (const std::int16_t slot : TabElem) {
        if (pages.Q(slot) != 0.0) {
            offered = pages.Offer(slot, slot) || offered;
        }
    }
    for (int slot = 23; slot <= 27; ++slot) {
        if (pages.Q(slot) != 0.0 || pages.Q(slot + 5) != 0.0) {
            offered = pages.OfferTotal(pages.Q(slot) + pages.Q(slot + 5),
                                       pages.F(slot) + pages.F(slot + 5), slot) ||
                      offered;
        }
    }
    if (offered) {
        pages.Person().SetInput(kForm106);
    }
}

/// One statement of income in both returns, by the Quebec code of the statement (slot T).
void CompareStatement(const PagePair& pages, const TypAltQEtat& s) {
    const double code = pages.Q(s.T);
    const double v = pages.Q(s.V);
    pages.Offer(s.A1, s.B1);
    if (code == 2.0 || (code == 3.0 && pages.Q(s.U) != 0.0) || code == 4.0) {
        if (v == 0.0 || v == 2.0) {
            pages.Offer(s.A2, s.B2);
        }
        pages.OfferWith1372(s.A3, s.B3);
    }
    if (code == 2.0 && v != 1.0) {
        pages.Offer(s.A4, s.B4);
    }
    if (code == 5.0 && v != 1.0) {
        pages.Offer(s.A5, s.B5);
    }
}

/// Form 165 in both returns, by the Quebec code in slot 61 and whether slot 57 holds anything.
void CompareForm165(const PagePair& pages) {
    const double code = pages.Q(61);
    const bool without57 = pages.Q(57) == 0.0;
    if (code == 1.0 || code == 2.0 || code == 3.0) {
        if (without57) {
            pages.Offer(99, 46);
        }
        pages.OfferWith1372(101, 38);
    }
    if (code == 1.0 && without57) {
        pages.Offer(68, 39);
    }
    if (code == 4.0 && without57) {
        pages.Offer(81, 39);
    }
}

/// The statement of income of a form (71 to 75) compared in both returns; the Quebec pages of
/// the statement are then dropped.
void TransfertAltQEtat(ConversionContext& ctx, std::uint8_t form) {
    const TypAltQEtat& slots = TabAltQEtat[form - TabAltQEtat[0].NoForm];
    CompareWithQuebecPages(ctx, form, form, true,
                           [&slots](const PagePair& pages) { CompareStatement(pages, slots); });
}

} // namespace

void ExceptionTp1(const PersonView& p) {
    // The five amounts that also go to federal form 41 are totalled in field 1022.
    p.SetN2(1022, p.N(1517) + p.N(1520) + p.N(1524) + p.N(1527) + p.N(830));
}

void TransfertTo174Tp1(const PersonView& p) {
    const TypFormsPtr first = p.FirstPage(kForm174);
    if (first == nullptr) {
        return;
    }
    Forms& page = first->Page;
    page = MovedSlots(page, Tab174Tp1);
}

void TransfertTo174T1(const PersonView& p) {
    const TypFormsPtr first = p.FirstPage(kForm174);
    if (first == nullptr) {
        return;
    }
    Forms& page = first->Page;
    Forms moved = MovedSlots(page, Tab174T1);
    // The two amounts of slots 116 and 117 are one amount this year.
    moved.N[168] = Stored(Value(page.N[116]) + Value(page.N[117]));
    page = moved;
    p.SetInput(kForm174);
}

void Tp1LastYearToT1CurrentYear(ConversionContext& ctx) {
    ClientModel& c = ctx.client;
    for (const std::uint8_t person : {kTaxpayer, kSpouse}) {
        c.SetPerson(person);
        // Only the persons the pass converted: after a death last year's spouse row still holds
        // a copy of the survivor's values, which must not become a spouse of this year.
        if (person > ctx.PersonsConverted) {
            continue;
        }
        const PersonView p(ctx, person);
        if (p.IsFederal()) {
            WriteQuebecValues(p, ctx.quebec);
        } else {
            KeepQuebecValues(p, ctx.quebec);
        }
    }
}

void TransfertAltQTp1(ConversionContext& ctx) {
    SelectionWriter list(*ctx.quebec.ConvAltQ, 1);
    for (const std::uint8_t person : {kTaxpayer, kSpouse}) {
        const PersonView p(ctx, person);
        for (const TypAltQ& row : TabAltQ) {
            list.Add(person, 0, row.NoForm, row.FieldT1, p.RawN(row.FieldTp1));
        }
        for (const TypAltQSum& row : TabAltQSomme) {
            list.Add(person, 0, row.NoForm, row.FieldT1, Stored(QuebecSum(p, row)));
        }
    }
}

void TransfertAltQT1(ConversionContext& ctx) {
    ClientModel& c = ctx.client;
    const PersonView taxpayer(ctx, kTaxpayer);
    const bool withSpouse = taxpayer.N(kSpouseWithTaxpayer) == 1.0;
    // The Quebec values still differing from this year's federal ones are offered again.
    SelectionWriter list(*c.TransSel, 1);
    for (const TypTransfert& selection : ctx.quebec.ConvAltQ->items) {
        if (!selection.AltQPressed) {
            break;
        }
        if (selection.cj != kTaxpayer && !withSpouse) {
            continue;
        }
        const PersonView p(ctx, selection.cj);
        if (Value(selection.Valeur) != p.N2(selection.NoElem)) {
            list.Add(selection);
            p.SetInput(selection.NoForm);
        }
    }
    const bool keep =
        taxpayer.N(kKeepSelections) == 1.0 || PersonView(ctx, c.CJ).N(kKeepSelectionsToo) == 1.0;
    list.ClearFrom(keep ? list.Next() : 1);
}

void TransfertAltQ106(ConversionContext& ctx) {
    CompareWithQuebecPages(ctx, kForm63, kForm106, false, CompareForm106);
}
void TransfertAltQ071(ConversionContext& ctx) {
    TransfertAltQEtat(ctx, 71);
}
void TransfertAltQ072(ConversionContext& ctx) {
    TransfertAltQEtat(ctx, 72);
}
void TransfertAltQ073(ConversionContext& ctx) {
    TransfertAltQEtat(ctx, 73);
}
void TransfertAltQ074(ConversionContext& ctx) {
    TransfertAltQEtat(ctx, 74);
}
void TransfertAltQ075(ConversionContext& ctx) {
    TransfertAltQEtat(ctx, 75);
}
void TransfertAltQ165(ConversionContext& ctx) {
    CompareWithQuebecPages(ctx, kForm165, kForm165, true, CompareForm165);
}

} // namespace qv97::conversion
