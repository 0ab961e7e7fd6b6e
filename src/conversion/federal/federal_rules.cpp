/** @file federal_rules.cpp The federal return's own carry-forward rules. */
#include "conversion/federal/federal_rules.h"

#include "conversion/federal/exception_t1_tables.h"
#include "conversion/federal/form19_form78_tables.h"
#include "conversion/federal/statement_tables.h"
#include "conversion/toolkit/gift_rows.h"
#include "model/tax_year.h"
#include "model/well_known_fields.h"

#include <algorithm>
#include <optional>
#include <span>
#include <string_view>

namespace qv97::conversion {

namespace {
using namespace federal;

/// The edition code of the host's parameters.
char EditionCode(const PersonView& p) {
    return p.Context().client.EditionCode();
}
/// The edition of the suite's own product switches on two rules of the address and field 4133.
bool IsProductEdition(const PersonView& p) {
    return EditionCode(p) == p.Context().store.ProductCode;
}

/// Stores a computed amount; its form is marked as holding data when the amount stored is not 0.
void StoreAndMark(const PersonView& p, int field, double amount, int form) {
    p.SetN2(field, amount);
    if (!p.RawN2(field).IsZero()) {
        p.SetInput(form);
    }
}
/// Carries last year's value of a field unchanged, byte for byte, into this year's field.
void CarryTo(const PersonView& p, int lastYear, int thisYear) {
    p.SetN2(thisYear, p.RawN(lastYear));
}
/// Carries last year's value of a field unchanged into the same field.
void CarryField(const PersonView& p, int field) {
    CarryTo(p, field, field);
}
/// A text as the tables hold it: at most 32 characters, blanks after them.
TypAlpha Text(std::string_view text) {
    TypAlpha t;
    t.Clear();
    t.Assign(text);
    return t;
}

/// An override code forces the value of the person: 1 forces both, 2 the taxpayer, 3 the spouse.
bool ForcesPerson(std::uint8_t code, std::uint8_t person) {
    return code == override_code::kBoth || code == person + 1;
}
/// Last year's override of a field, kept by the load phase, is put back; the form is marked when
/// it forces the person's value.
void KeepOverride(const PersonView& p, int field, std::uint8_t kept, int form) {
    p.SetOver(field, kept);
    if (ForcesPerson(kept, p.Person())) {
        p.SetInput(form);
    }
}
/// Each date of last year moves on one year; an empty date stays empty and marks nothing.
void MoveDatesOnOneYear(const PersonView& p, std::span<const DateField> dates,
                        double (*nextYear)(double)) {
    for (const DateField& d : dates) {
        const double date = p.N(d.field);
        if (date != 0.0) {
            p.SetN2(d.field, nextYear(date));
            p.SetInput(d.form);
        }
    }
}

// The rules of ExceptionT1, in their order.

// 1. Field 4601 totals five of last year's amounts.
void TotalOfFiveAmountsInto4601(const PersonView& p) {
    double total = 0.0;
    for (const int k : kAmountsOf4601) {
        total += p.N(k);
    }
    p.SetN2(4601, total);
}

// 2. A return coded 1 in field 12 is marked in field 740 as well.
void MarkField740ForCode1InField12(const PersonView& p) {
    if (p.N2(12) == 1.0) {
        p.SetN2(740, 1.0);
    }
}

// 3. Field 2017 starts this year at 0.
void ClearField2017(const PersonView& p) {
    p.SetN2(2017, 0.0);
}

// 4. Field 295 filled last year holds 4233 this year.
void Field295To4233(const PersonView& p) {
    if (p.N(295) != 0.0) {
        p.SetN2(295, 4233.0);
        p.SetInput(3);
    }
}

// 5. When this year's text 181 is empty, last year's texts 181 to 185 and 524 and field 800 of
// form 4 are carried together.
void CarryTexts181To185WhenEmpty(const PersonView& p) {
    if (p.A2(181).empty()) {
        for (const int k : kTextsWith181) {
            p.SetA2(k, p.A(k));
        }
        CarryField(p, 800);
        p.SetInput(4);
    }
}

// 6. When this year's texts 178 to 180 are all empty, last year's are carried.
void CarryTexts178To180WhenEmpty(const PersonView& p) {
    for (const int k : kTexts178To180) {
        if (!p.A2(k).empty()) {
            return;
        }
    }
    for (const int k : kTexts178To180) {
        p.SetA2(k, p.A(k));
    }
    p.SetInput(4);
}

// 7. Last year's choice in field 625 becomes a 1 in the field of that choice; a choice other
// than 1 to 5 sets none, but form 13 holds data all the same.
void SpreadChoiceOf625(const PersonView& p) {
    const double choice = p.N(625);
    if (choice == 0.0) {
        return;
    }
    for (const CodeRow& row : kFieldChosenBy625) {
        if (choice == row.from) {
            p.SetN2(row.to, 1.0);
        }
    }
    p.SetInput(13);
}

// 8. The balance of field 1061: last year's balance less what was used.
void Balance1061LessWhatWasUsed(const PersonView& p) {
    StoreAndMark(p, 1061, PN(p.N(1062) - p.N(1055)), 21);
}

// 9. The balance of field 3854, at most 4150.
void Balance3854LimitedTo4150(const PersonView& p) {
    StoreAndMark(p, 3854, Min(PN(p.N(3640) + p.N(3854) - PN(p.N(3639) - p.N(3890))), 4150.0), 24);
}

// 10. The balance of field 1139: last year's balance less what was used.
void Balance1139LessWhatWasUsed(const PersonView& p) {
    StoreAndMark(p, 1139, PN(p.N(1140) - p.N(1141)), 29);
}

// 11. Last year's override of field 508 stays.
void KeepOverrideOf508(const PersonView& p) {
    KeepOverride(p, 508, p.Context().federal.TabOver508, 29);
}

// 12. Field 4085 merged into field 1985.
void Merge4085Into1985(const PersonView& p) {
    StoreAndMark(p, 1985, p.N(1985) + p.N(4085), 40);
}

// 13. The dates of forms 46 and 55 move on one year.
void MoveDatesOfForms46And55On(const PersonView& p) {
    MoveDatesOnOneYear(p, kDatesDDMMYY, NextYearDDMMYY);
}

// 14. The date of field 3350 becomes 1 January 1997, unless it was 1 January 1996.
void MoveDate3350On(const PersonView& p) {
    const double date = p.N(3350);
    if (date == 0.0) {
        return;
    }
    if (date != kFirstDayOfLastYearDDMMYY) {
        p.SetN2(3350, kFirstDayDDMMYY);
    }
    p.SetInput(58);
}

// 15. A date of 31 December 1996 in field 3351 moves on one year; any other date drops form 58.
void MoveDate3351OnOrDropForm58(const PersonView& p) {
    const double date = p.N(3351);
    if (date == 0.0) {
        return;
    }
    if (date == kLastDayOfLastYearDDMMYY) {
        p.SetN2(3351, kLastDayDDMMYY);
        p.SetInput(58);
        return;
    }
    for (const int k : kFieldsOfForm58) {
        p.SetN2(k, Real48{});
    }
    for (const int k : kTextsOfForm58) {
        p.SetA2(k, Text({}));
    }
    p.SetInput(58, false);
}

// 16. The balances of fields 166 and 3848 less what was used.
void Balances166And3848LessWhatWasUsed(const PersonView& p) {
    p.SetN2(166, PN(p.N(166) - p.N(633)));
    p.SetN2(3848, PN(p.N(3857) - p.N(2061) - p.N(3883)));
    if (!p.RawN2(166).IsZero() || !p.RawN2(3848).IsZero()) {
        p.SetInput(63);
    }
}

// 17. Without a Quebec return, field 3637 becomes field 2092 (with one, the Quebec steps carry
// it).
void Carry3637Into2092WithoutQuebecReturn(const PersonView& p) {
    if (EditionCode(p) != kEditionWithQuebecReturn) {
        CarryTo(p, 3637, 2092);
        if (!p.RawN2(2092).IsZero()) {
            p.SetInput(64);
        }
    }
}

// 18. Field 422 is carried when field 2281 is 1.
void Carry422WhenField2281Is1(const PersonView& p) {
    if (p.N(2281) == 1.0) {
        CarryField(p, 422);
        p.SetInput(83);
    }
}

// 19. Fields 3423 and 486 merged into field 3421.
void Merge3423And486Into3421(const PersonView& p) {
    StoreAndMark(p, 3421, p.N(3423) + p.N(486), 89);
}

// 20. Field 528 becomes field 493, except for a return coded 13 in field 12.
void Carry528Into493UnlessCode13(const PersonView& p) {
    if (p.N(12) != 13.0) {
        CarryTo(p, 528, 493);
    }
    if (!p.RawN2(493).IsZero()) {
        p.SetInput(89);
    }
}

// 21. Field 930 merged into field 936.
void Merge930Into936(const PersonView& p) {
    StoreAndMark(p, 936, p.N(930) + p.N(936), 95);
}

// 22. The balance of field 3968 grows by what field 303 left unused.
void Balance3968PlusUnused303(const PersonView& p) {
    StoreAndMark(p, 3968, p.N(3968) + PN(p.N(303) - p.N(3964)), 95);
}

// 23. Field 304 merged into field 2828.
void Merge304Into2828(const PersonView& p) {
    StoreAndMark(p, 2828, p.N(2828) + p.N(304), 95);
}

// 24. The marital status of field 727 in this year's codes: widowed when the spouse died last
// year; otherwise recoded, a status of 0 taking last year's field 1.
void RecodeMaritalStatus(const PersonView& p) {
    if (p.Context().federal.Veuf) {
        p.SetN2(727, 3.0);
        return;
    }
    const double status = p.N2(727);
    if (status == 0.0) {
        CarryTo(p, 1, 727);
        return;
    }
    for (const CodeRow& row : kMaritalStatusRecoded) {
        if (status == row.from) {
            p.SetN2(727, static_cast<double>(row.to));
            return;
        }
    }
}

// 25. Field 1000 is carried unless the other person died last year.
void Carry1000UnlessOtherPersonDied(const PersonView& p) {
    if (p.Other().N(kDeceasedT1) == 0.0) {
        CarryField(p, 1000);
    }
}

// 26. In the product's own edition, field 4133 is carried.
void Carry4133InProductEdition(const PersonView& p) {
    if (IsProductEdition(p)) {
        CarryField(p, 4133);
    }
}

/// A text without its leading and trailing blanks and control characters (codes 32 and below).
std::string_view WithoutOuterBlanks(std::string_view text) {
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// 27. In the product's own edition, last year's address line is split into the civic number
// (text 447, at most 6 characters) and the street (text 3, at most 24 characters).
void SplitAddressIntoCivicNumberAndStreet(const PersonView& p) {
    if (!IsProductEdition(p)) {
        return;
    }
    constexpr std::size_t kCivicNumber = 6;
    constexpr std::size_t kStreet = 24;
    const std::string_view address = WithoutOuterBlanks(p.A(3).view());
    if (address.empty()) {
        p.SetA2(447, Text({}));
        p.SetA2(3, Text({}));
        return;
    }
    // The civic number ends at the first blank; a number of more than 6 characters is cut.
    const std::size_t blank = address.find(' ');
    const std::size_t numberLength = blank == std::string_view::npos ? address.size() : blank;
    p.SetA2(447, Text(address.substr(0, std::min(numberLength, kCivicNumber))));
    if (blank != std::string_view::npos) {
        p.SetA2(3, Text(address.substr(blank + 1, kStreet)));
    } else if (address.size() > kCivicNumber) {
        // Without a blank, what follows the sixth character is the street.
        p.SetA2(3, Text(address.substr(kCivicNumber, kStreet)));
    } else {
        p.SetA2(3, Text({}));
    }
}

// 28. The balance of field 2227, at most last year's field 964.
void Balance2227LimitedBy964(const PersonView& p) {
    const double used = PN(p.N(756) - p.N(758) - p.N(760));
    const double available = p.N(2227) + p.N(966) + p.N(964) + p.N(2243) + p.N(2248);
    const double balance = available - used > 0.0 ? Min(available - used, p.N(964))
                                                  : Min(PN(available - p.N(761)), p.N(964));
    StoreAndMark(p, 2227, balance, 107);
}

// 29. The balance of field 2024 less fields 79 and 1256.
void Balance2024LessWhatWasUsed(const PersonView& p) {
    const double start = p.N(2978) != 0.0 ? p.N(2978) : p.N(3827) + p.N(2024);
    StoreAndMark(p, 2024, PN(start - p.N(79) - p.N(1256)), 110);
}

// 30. The balance of field 1240: what field 466 leaves, at most the six amounts it came from.
void Balance1240Limited(const PersonView& p) {
    const double left = PN(p.N(466) - p.N(1242) - p.N(1245) - p.N(970) - p.N(971));
    const double limit = p.N(1240) + p.N(1241) + p.N(968) + p.N(1243) + p.N(1244) + p.N(969);
    StoreAndMark(p, 1240, Min(left, limit), 110);
}

// 31. Field 3143: what field 466 leaves once this year's balance 1240 is taken.
void Remainder3143Of466(const PersonView& p) {
    StoreAndMark(p, 3143, PN(p.N(466) - p.N2(1240)), 110);
}

// 32. Last year's override of field 2180 stays.
void KeepOverrideOf2180(const PersonView& p) {
    KeepOverride(p, 2180, p.Context().federal.TabOver2180, 111);
}

// 33. The balance of field 2072 less what was used.
void Balance2072LessWhatWasUsed(const PersonView& p) {
    StoreAndMark(p, 2072, PN(p.N(2073) - p.N(3990)), 115);
}

// 34. The balance of field 3632 less what was used.
void Balance3632LessWhatWasUsed(const PersonView& p) {
    StoreAndMark(p, 3632, PN(p.N(2917) - p.N(1064)), 148);
}

// 35. The dates of form 169 move on one year.
void MoveDatesOfForm169On(const PersonView& p) {
    MoveDatesOnOneYear(p, kDatesYYMMDD, NextYearYYMMDD);
}

/// The page of a list at a 1-based position, or null when the list is shorter.
TypFormsPtr PageNumber(TypFormsPtr first, int number) {
    if (number < 1 || NbPageOfMultipage(first) < number) {
        return nullptr;
    }
    TypFormsPtr page = first;
    SeekPage(page, number - 1);
    return page;
}

/// The T1139 column a statement page names: the whole part of its column slot, or the page's
/// own number when the slot is empty. A whole part outside 1 to 255 names no column (0).
std::uint8_t ColumnNamedBy(const Forms& statementPage, int slot, int pageNumber) {
    const double named = Value(statementPage.N[slot]);
    if (named == 0.0) {
        return static_cast<std::uint8_t>(pageNumber);
    }
    const double column = WholePart(named);
    return column >= 1.0 && column <= 255.0 ? static_cast<std::uint8_t>(column) : 0;
}

/// Takes an amount of last year back from the first page of the statement that a code names:
/// from the value slot whose key equals the row's key. A code other than 1 to 5, a statement
/// without pages or a key on none of its slots leaves every page as it is.
void TakeBackFromStatement(const PersonView& p, double code, double key, double amount) {
    const double nearest = Nearest(code);
    if (nearest < 1.0 || nearest > static_cast<double>(kStatementCount)) {
        return;
    }
    const StatementForm* statement = StatementOfCode(static_cast<int>(nearest));
    if (statement == nullptr) {
        return;
    }
    const TypFormsPtr page = p.FirstPage(statement->form);
    if (page == nullptr) {
        return;
    }
    for (const KeyedSlot& slot : PosA) {
        if (Value(page->Page.N[slot.key]) == key) {
            page->Page.N[slot.value] = Stored(Value(page->Page.N[slot.value]) - amount);
            return;
        }
    }
}

/// One row of last year's form 19 or 78 with an amount above 0 and a kind: an amount of kind 48
/// goes to field 78, any other is taken back from its statement.
void SettleRow(const PersonView& p, double amount, int kindField, int codeField, int keyField,
               double& toField78) {
    const double kind = p.N(kindField);
    if (!(amount > 0.0) || kind == 0.0) {
        return;
    }
    if (kind == kKindOfField78) {
        toField78 += amount;
    } else {
        TakeBackFromStatement(p, p.N(codeField), p.N(keyField), amount);
    }
}

constexpr std::uint8_t kForm220 = 220;
constexpr std::uint8_t kMedicalExpenses = 43;

/// A joint form of the couple made anew with one page; both persons have it.
void RecreateJointForm(ConversionContext& ctx, std::uint8_t form, const Forms& page) {
    const PersonView taxpayer(ctx, 1); // a joint form has one list, the taxpayer's
    const TypFormsPtr created = taxpayer.NewPage(form);
    if (created == nullptr) {
        return;
    }
    created->Page = page;
    taxpayer.SetInput(form);
    taxpayer.Other().SetInput(form);
}
} // namespace

void ExceptionT1(const PersonView& p) {
    TotalOfFiveAmountsInto4601(p);
    MarkField740ForCode1InField12(p);
    ClearField2017(p);
    Field295To4233(p);
    CarryTexts181To185WhenEmpty(p);
    CarryTexts178To180WhenEmpty(p);
    SpreadChoiceOf625(p);
    Balance1061LessWhatWasUsed(p);
    Balance3854LimitedTo4150(p);
    Balance1139LessWhatWasUsed(p);
    KeepOverrideOf508(p);
    Merge4085Into1985(p);
    MoveDatesOfForms46And55On(p);
    MoveDate3350On(p);
    MoveDate3351OnOrDropForm58(p);
    Balances166And3848LessWhatWasUsed(p);
    Carry3637Into2092WithoutQuebecReturn(p);
    Carry422WhenField2281Is1(p);
    Merge3423And486Into3421(p);
    Carry528Into493UnlessCode13(p);
    Merge930Into936(p);
    Balance3968PlusUnused303(p);
    Merge304Into2828(p);
    RecodeMaritalStatus(p);
    Carry1000UnlessOtherPersonDied(p);
    Carry4133InProductEdition(p);
    SplitAddressIntoCivicNumberAndStreet(p);
    Balance2227LimitedBy964(p);
    Balance2024LessWhatWasUsed(p);
    Balance1240Limited(p);
    Remainder3143Of466(p);
    KeepOverrideOf2180(p);
    Balance2072LessWhatWasUsed(p);
    Balance3632LessWhatWasUsed(p);
    MoveDatesOfForm169On(p);
}

bool SetEtat(const PersonView& p, std::uint8_t NoFormEtat, TypEtat& Etat) {
    Etat = {};
    const StatementForm* statement = StatementOfForm(NoFormEtat);
    if (statement == nullptr) {
        return false;
    }
    TypFormsPtr page = p.FirstPage(NoFormEtat);
    if (page == nullptr) {
        return false;
    }
    // Only the first four pages are recorded.
    for (int number = 1; page != nullptr && number <= static_cast<int>(kRecordedStatementPages);
         ++number, page = page->Next) {
        Etat[number] = ColumnNamedBy(page->Page, statement->columnOf, number);
    }
    return true;
}

void ReportToEtat(const PersonView& p, std::uint8_t NoFormEtat, std::uint8_t NoPage, double Montant,
                  double Provision, double Revenu) {
    const ReportSlots* slots = ReportSlotsOf(NoFormEtat);
    if (slots == nullptr) {
        return;
    }
    const TypFormsPtr page = PageNumber(p.FirstPage(NoFormEtat), NoPage);
    if (page == nullptr) {
        return;
    }
    page->Page.N[slots->montant] = Stored(PN(Montant));
    page->Page.N[slots->provision] = Stored(Provision);
    page->Page.N[slots->revenu] = Stored(PN(Revenu));
}

void ConvT1139(const PersonView& p, std::uint8_t NoFormT1139) {
    const StatementForm* statement = StatementOfT1139(NoFormT1139);
    if (statement == nullptr) {
        return;
    }
    TypEtat Etat;
    const bool statementHasPages = SetEtat(p, statement->form, Etat);
    const TypFormsPtr t1139 = p.FirstPage(NoFormT1139);
    if (t1139 == nullptr) {
        return;
    }
    if (statementHasPages) {
        const Forms& reserves = t1139->Page;
        for (int Indice = 1; Indice <= static_cast<int>(kRecordedStatementPages); ++Indice) {
            if (Etat[Indice] == 0) {
                continue;
            }
            const int c = Etat[Indice] - 1; // the T1139 column of statement page Indice
            const T1139Slots& at = kT1139Slots;
            ReportToEtat(p, statement->form, static_cast<std::uint8_t>(Indice),
                         Value(reserves.N[at.amount + c]) + Value(reserves.N[at.amountToo + c]),
                         Value(reserves.N[at.reserve + c]) + Value(reserves.N[at.reserveToo + c]),
                         Value(reserves.N[at.income + c]));
        }
    }
    // The T1139 is not carried into this year, whether or not its statement has pages.
    p.DestroyPages(NoFormT1139);
}

void Form019(const PersonView& p) {
    double toField78 = 0.0;
    for (const Form19Row& row : Pos19) {
        SettleRow(p, p.N(row.amount1) + p.N(row.amount2), row.kind, row.code, row.key, toField78);
    }
    StoreAndMark(p, 78, p.N(1961) + toField78 + p.N(1962), 19);
    if (p.N(1963) != 0.0) {
        CarryTo(p, 1963, 2130);
        p.SetInput(19);
    }
    // The rows with an amount carried to this year fill this year's rows of form 78 in order.
    std::size_t j = 0;
    for (const Form19Row& row : Pos19) {
        if (p.N(row.carried) == 0.0) {
            continue;
        }
        const form019::Form78Row& to = form019::Pos78[j++];
        p.SetN2(to.year, kLastYearInField);
        CarryTo(p, row.key, to.key);
        CarryTo(p, row.code, to.code);
        CarryTo(p, row.kind, to.kind);
        CarryTo(p, row.carried, to.amount);
        p.SetInput(78);
        p.SetInput(19);
    }
}

void Form078(const PersonView& p) {
    double toField78 = 0.0;
    for (const form078::Form78Row& row : form078::Pos78) {
        SettleRow(p, p.N(row.amount), row.kind, row.code, row.key, toField78);
    }
    // Added to what form 19 stored in field 78.
    StoreAndMark(p, 78, p.N(2131) + toField78 + p.N2(78), 78);
    StoreAndMark(p, 2070, p.N(1827) + p.N(1944), 78);
}

void KeepLastYearsForm220(const PersonView& p) {
    std::optional<Forms>& kept = p.Context().federal.Form220LastYear[p.Person()];
    const TypFormsPtr first = p.FirstPage(kForm220);
    if (first != nullptr) {
        kept = first->Page;
    } else {
        kept.reset();
    }
}

void Form220(const PersonView& p) {
    std::optional<Forms>& kept = p.Context().federal.Form220LastYear[p.Person()];
    if (!kept) {
        return;
    }
    const auto& N = kept->N;
    const auto run = [&N](std::int16_t first) {
        double sum = 0.0;
        for (std::int16_t k = first; k < first + kForm220Slots.runLength; ++k) {
            sum += Value(N[k]);
        }
        return sum;
    };
    const bool amounts = Value(N[kForm220Slots.single]) > 0.0 ||
                         run(kForm220Slots.firstRun) > 0.0 || run(kForm220Slots.secondRun) > 0.0;
    p.SetN2(4753, amounts ? 1.0 : 0.0);
    kept.reset();
    // Form 220 is not carried as pages; its mark stays.
    p.DestroyPages(kForm220);
}

void ConvDonsDeCharite(ConversionContext& ctx) {
    const PersonView couple(ctx, 1);
    Forms packed;
    InitRecSummary(packed);
    int j = kFirstGiftRow;
    if (const TypFormsPtr first = couple.FirstPage(kGiftsForm)) {
        const Forms& old = first->Page;
        // The filled rows close up from row 19 on, in their order; every other slot is dropped.
        for (int i = kFirstGiftRow; i <= kLastGiftRow; ++i) {
            if (!old.A[i].empty() || !old.N[kGiftAmountSlot + i].IsZero()) {
                packed.A[j] = old.A[i];
                packed.N[kGiftAmountSlot + j] = old.N[kGiftAmountSlot + i];
                ++j;
            }
        }
        couple.DestroyPages(kGiftsForm);
    }
    if (j > kFirstGiftRow) {
        RecreateJointForm(ctx, kGiftsForm, packed);
    }
}

void ConvFraisMedicaux(ConversionContext& ctx) {
    const PersonView couple(ctx, 1);
    Forms kept;
    InitRecSummary(kept);
    bool anyText = false;
    if (const TypFormsPtr first = couple.FirstPage(kMedicalExpenses)) {
        // Only texts 39 and 40 of the page are carried.
        for (const int k : {39, 40}) {
            if (!first->Page.A[k].empty()) {
                kept.A[k] = first->Page.A[k];
                anyText = true;
            }
        }
        couple.DestroyPages(kMedicalExpenses);
    }
    if (anyText) {
        RecreateJointForm(ctx, kMedicalExpenses, kept);
    }
}

} // namespace qv97::conversion
