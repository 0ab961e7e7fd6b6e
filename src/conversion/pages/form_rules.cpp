/** @file form_rules.cpp The per-form page rules and the steps they share: dates moved on a year,
 * rows closed up, codes kept unless they mark a closed row, a blank text on an empty page. */
#include "conversion/pages/form_rules.h"

#include "conversion/pages/positions.h"
#include "conversion/toolkit/arithmetic.h"
#include "conversion/toolkit/statement_slots.h"
#include "model/tax_year.h"

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string_view>

namespace qv97::conversion {

namespace {

/// Last year's page and this year's page of one rule, and the steps the rules share.
class PageRewrite {
public:
    PageRewrite(const Forms& RecSource, Forms& RecDest) : old_(RecSource), new_(RecDest) {}

    /// Last year's field k as the rules compute with it.
    [[nodiscard]] double Old(int k) const { return Value(old_.N[k]); }
    /// This year's field k as the rule has written it so far.
    [[nodiscard]] double New(int k) const { return Value(new_.N[k]); }

    /// Field k carried unchanged.
    void Keep(int k) { new_.N[k] = old_.N[k]; }
    /// Field `to` takes last year's value of field `from` unchanged.
    void Move(int to, int from) { new_.N[to] = old_.N[from]; }
    /// Field k receives a computed amount, stored once to the nearest 6-byte real.
    void Set(int k, double amount) { new_.N[k] = Stored(amount); }
    /// Field `to` takes last year's code of field `from` unless it is 1, 6 or 7, which do not
    /// carry into this year (the field stays 0).
    void MoveUnless1Or6Or7(int to, int from) {
        const double code = Old(from);
        if (code != 1.0 && code != 6.0 && code != 7.0) {
            Move(to, from);
        }
    }
    void KeepFields(std::span<const std::int16_t> fields) {
        for (const std::int16_t k : fields) {
            if (k != 0) {
                Keep(k);
            }
        }
    }
    void MoveFields(std::span<const FieldMove> moves) {
        for (const FieldMove& m : moves) {
            if (m.to != 0) {
                Move(m.to, m.from);
            }
        }
    }

    /// Text `to` takes at most the first `chars` characters of last year's text `from`.
    void MoveText(int to, int from, std::size_t chars = TypAlpha::capacity) {
        new_.A[to].Assign(old_.A[from].view().substr(0, chars));
    }
    void KeepText(int k, std::size_t chars = TypAlpha::capacity) { MoveText(k, k, chars); }
    void KeepTexts(std::span<const TextRange> ranges) {
        for (const TextRange& r : ranges) {
            for (int k = r.first; r.first != 0 && k <= r.last; ++k) {
                KeepText(k);
            }
        }
    }
    /// A page whose kept fields are all 0 and whose text 1 is empty gets text 1 = " ", so that
    /// it is not an empty page.
    void BlankTextWhenEmpty(std::initializer_list<int> keptFields) {
        for (const int k : keptFields) {
            if (!new_.N[k].IsZero()) {
                return;
            }
        }
        if (new_.A[1].empty()) {
            new_.A[1].Assign(" ");
        }
    }

    /// A date field receives its date for this year, never 29 February 1997, which does not
    /// exist: that becomes the 28th.
    void SetDate(int k, double date) {
        Set(k, date == kMissingLeapDayYYYYMMDD ? kLeapDayStandInYYYYMMDD : date);
    }
    /// A date moved on to the same day one year later; a date of 0 (none given) stays 0.
    void RollDateForward(int k) { SetDate(k, NextYearYYYYMMDD(Old(k))); }

private:
    const Forms& old_;
    Forms& new_;
};

/// Closes up rows: the old rows of `from` that `kept` retains become, in their order, the rows
/// 1, 2, ... of `to`, so that empty rows disappear; the rows after the last one stay cleared.
template <typename FromRow, std::size_t FromRows, typename ToRow, std::size_t ToRows, typename Kept,
          typename Write>
void CloseUpRows(const FromRow (&from)[FromRows], const ToRow (&to)[ToRows], Kept kept,
                 Write write) {
    static_assert(ToRows >= FromRows);
    std::size_t i = 0;
    for (const FromRow& row : from) {
        if (kept(row)) {
            write(row, to[i]);
            ++i;
        }
    }
}

/// The rows of PosA and PosB of a statement page closed up, the rows with an amount kept.
void CloseUpAmountRows(PageRewrite& page) {
    CloseUpRows(
        PosA, PosA, [&](const PositionRow<4>& row) { return page.Old(row[4]) > 0; },
        [&](const PositionRow<4>& old, const PositionRow<4>& now) {
            page.Move(now[1], old[1]);
            page.MoveUnless1Or6Or7(now[3], old[3]);
            page.Move(now[2], old[4]);
        });
    CloseUpRows(
        PosB, PosB, [&](const PositionRow<5>& row) { return page.Old(row[5]) > 0; },
        [&](const PositionRow<5>& old, const PositionRow<5>& now) {
            page.Move(now[1], old[1]);
            page.Move(now[2], old[2]);
            page.Move(now[3], old[5]);
            page.MoveUnless1Or6Or7(now[4], old[4]);
        });
}

/// Text 1 alone, made a blank when it is empty.
void KeepText1(const Forms& RecSource, Forms& RecDest) {
    PageRewrite page(RecSource, RecDest);
    page.KeepText(1);
    page.BlankTextWhenEmpty({});
}

/// Two fields and text 1, text 1 made a blank when all three are empty.
void KeepTwoFieldsAndText1(const Forms& RecSource, Forms& RecDest, int first, int second) {
    PageRewrite page(RecSource, RecDest);
    page.Keep(first);
    page.Keep(second);
    page.KeepText(1);
    page.BlankTextWhenEmpty({first, second});
}

} // namespace

void Form008(const Forms& RecSource, Forms& RecDest) {
    KeepTwoFieldsAndText1(RecSource, RecDest, 14, 15);
}

void Form097(const Forms& RecSource, Forms& RecDest) {
    KeepTwoFieldsAndText1(RecSource, RecDest, 17, 18);
}

void Form050(const Forms& RecSource, Forms& RecDest) {
    KeepText1(RecSource, RecDest);
}
void Form108(const Forms& RecSource, Forms& RecDest) {
    KeepText1(RecSource, RecDest);
}
void Form122(const Forms& RecSource, Forms& RecDest) {
    KeepText1(RecSource, RecDest);
}
void Form141(const Forms& RecSource, Forms& RecDest) {
    KeepText1(RecSource, RecDest);
}

void Form103(const Forms& RecSource, Forms& RecDest) {
    PageRewrite(RecSource, RecDest).Keep(3);
}

void Form023(const Forms& RecSource, Forms& RecDest) {
    PageRewrite page(RecSource, RecDest);
    CloseUpAmountRows(page);
    // A row of PosC is kept while its column 4 is 0; column 4 itself is not carried.
    CloseUpRows(
        PosCForm023, PosCForm023, [&](const PositionRow<5>& row) { return page.Old(row[4]) == 0; },
        [&](const PositionRow<5>& old, const PositionRow<5>& now) {
            page.Move(now[1], old[1]);
            page.MoveText(now[2], old[2]);
            page.MoveText(now[3], old[3]);
            page.Move(now[5], old[5]);
        });
}

void Form047(const Forms& RecSource, Forms& RecDest) {
    PageRewrite page(RecSource, RecDest);
    CloseUpAmountRows(page);
    CloseUpRows(
        PosCForm047, PosCForm047, [&](const PositionRow<3>& row) { return page.Old(row[3]) > 0; },
        [&](const PositionRow<3>& old, const PositionRow<3>& now) {
            page.Move(now[1], old[3]);
            page.MoveUnless1Or6Or7(now[2], old[2]);
        });
}

namespace {
/// The slots of one statement page that its rule reads: C the code of the period, S the T1139
/// column, F the reserve claimed, P the income and Q the reserve amount.
struct StatementSlots {
    int C, S, F, P, Q;
};

/// The period's dates: a code-5 period keeps them; a code-3 period with its T1139 column named
/// starts on the first day of the year; every other one moves on a year.
void MoveStatementPeriodOn(PageRewrite& page, double code, bool hasS) {
    if (page.Old(3) != 0) {
        page.SetDate(3, code == 3 && hasS ? kFirstDayYYYYMMDD
                        : code == 5       ? page.Old(3)
                                          : NextYearYYYYMMDD(page.Old(3)));
    }
    if (page.Old(4) != 0) {
        page.SetDate(4, code == 5 ? page.Old(4) : NextYearYYYYMMDD(page.Old(4)));
    }
}

/// The code of the period recoded: 3 with its T1139 column named, and 4, become 4 while a
/// reserve is claimed and 1 otherwise; 5 becomes 2; 0, 1, 2 and any other code stay.
void RecodeStatementPeriod(PageRewrite& page, int C, double code, bool hasS, bool hasF) {
    if ((code == 3 && hasS) || code == 4) {
        page.Set(C, hasF ? 4.0 : 1.0);
    } else if (code == 5) {
        page.Set(C, 2.0);
    } else {
        page.Keep(C);
    }
}

/// The income and reserve amount of the T1139 end with the period's reserves; else they stay.
void KeepStatementReservesUnlessEnded(PageRewrite& page, const StatementSlots& slot, double code,
                                      bool hasS, bool hasF) {
    const bool field208Is1 = page.Old(kStatementField208) == 1;
    const double newCode = page.New(slot.C);
    const bool reservesEnd = (code == 2 && field208Is1 && hasF) ||
                             (code == 3 && field208Is1 && hasS && hasF) ||
                             (code == 4 && field208Is1 && hasF) || (code == 4 && newCode == 1) ||
                             (code == 3 && newCode == 1);
    if (!reservesEnd) {
        page.Keep(slot.P);
        page.Keep(slot.Q);
    }
}
} // namespace

void Form071To075(const StatementFamilyRow& row, const Forms& RecSource, Forms& RecDest) {
    PageRewrite page(RecSource, RecDest);
    const StatementForm* statement = StatementOfForm(row.form);
    const ReportSlots* reserves = ReportSlotsOf(row.form);
    if (statement == nullptr || reserves == nullptr) {
        return; // not a statement form: the new page stays cleared
    }
    const StatementSlots slot{row.C, statement->columnOf, reserves->provision, reserves->revenu,
                              reserves->montant};
    const double code = page.Old(slot.C);
    const bool hasS = page.Old(slot.S) != 0;
    const bool hasF = page.Old(slot.F) != 0;

    page.KeepTexts(row.textsKept);
    MoveStatementPeriodOn(page, code, hasS);
    RecodeStatementPeriod(page, slot.C, code, hasS, hasF);
    page.KeepFields(row.fieldsKept);
    page.MoveFields(row.fieldsMoved);
    if (page.Old(kStatementField208) == 0) {
        page.Set(kStatementField208, 2.0);
    } else {
        page.Keep(kStatementField208);
    }
    if (row.compaction == RowCompaction::Form047) {
        Form047(RecSource, RecDest);
    } else {
        Form023(RecSource, RecDest);
    }
    page.Keep(slot.F);
    KeepStatementReservesUnlessEnded(page, slot, code, hasS, hasF);
}

void Form044(const Forms& RecSource, Forms& RecDest) {
    static constexpr TextRange kTextsKept[] = {{1, 1},   {7, 8},   {10, 10}, {14, 18},
                                               {25, 25}, {27, 27}, {30, 37}, {58, 58}};
    static constexpr std::int16_t kFieldsKept[] = {5, 79, 80, 94, 95, 96, 97, 101, 104, 107, 425};
    PageRewrite page(RecSource, RecDest);
    page.KeepTexts(kTextsKept);
    page.KeepText(11, 21);
    page.KeepText(21, 21);
    page.RollDateForward(3);
    page.RollDateForward(4);
    page.KeepFields(kFieldsKept);
    if (page.Old(117) == 2) {
        page.Keep(117);
    }
    CloseUpRows(
        RowsForm044, Pos, [&](const PositionRow<3>& row) { return page.Old(row[2]) > 0; },
        [&](const PositionRow<3>& old, const PositionRow<3>& now) {
            page.Move(now[1], old[1]);
            page.Move(now[2], old[2]);
            if (page.Old(old[3]) != 1) {
                page.Move(now[3], old[3]);
            }
        });
}

void Form106(const Forms& RecSource, Forms& RecDest) {
    PageRewrite page(RecSource, RecDest);
    CloseUpRows(
        Position, Position,
        [&](const PositionRow<14>& row) {
            return page.Old(row[7]) == 0 && page.Old(row[10]) == 0 && page.Old(row[14]) == 0;
        },
        [&](const PositionRow<14>& old, const PositionRow<14>& now) {
            page.MoveText(now[1], old[1]);
            for (const int c : {2, 3, 4, 8, 9, 11}) {
                page.Move(now[c], old[c]);
            }
            page.Set(now[5], page.Old(old[5]) + page.Old(old[6]));
            page.Set(now[12], page.Old(old[12]) + page.Old(old[13]));
        });
}

void Form120(const Forms& RecSource, Forms& RecDest) {
    static constexpr TextRange kTextsKept[] = {{1, 1}, {6, 16}, {19, 23}, {30, 39}, {46, 53}};
    static constexpr FieldMove kFieldsMoved[] = {
        {70, 81}, {209, 358}, {95, 107}, {263, 275}, {276, 288}};
    PageRewrite page(RecSource, RecDest);
    page.KeepTexts(kTextsKept);
    page.Keep(5);
    page.MoveFields(kFieldsMoved);
    Form047(RecSource, RecDest);
}

void Form129(const Forms& RecSource, Forms& RecDest) {
    static constexpr TextRange kTextsKept[] = {{6, 6}, {10, 10}, {19, 19}, {33, 39}, {62, 63}};
    PageRewrite page(RecSource, RecDest);
    page.KeepTexts(kTextsKept);
    page.Keep(298);
    page.Keep(347);
    page.Move(212, 372);
    Form047(RecSource, RecDest);
}

void Form165(const Forms& RecSource, Forms& RecDest) {
    static constexpr TextRange kTextsKept[] = {{1, 3}, {6, 6}, {10, 15}};
    static constexpr std::int16_t kFieldsKept[] = {23, 56, 57, 59};
    PageRewrite page(RecSource, RecDest);
    const double code = page.Old(61);
    page.KeepTexts(kTextsKept);
    // Code 4 keeps the dates as they were; code 2 starts on the first day of the year.
    if (page.Old(54) != 0) {
        page.SetDate(54, code == 2   ? kFirstDayYYYYMMDD
                         : code == 4 ? page.Old(54)
                                     : NextYearYYYYMMDD(page.Old(54)));
    }
    if (page.Old(55) != 0) {
        page.SetDate(55, code == 4 ? page.Old(55) : NextYearYYYYMMDD(page.Old(55)));
    }
    page.KeepFields(kFieldsKept);
    // The code recoded: 1 and 4 give 1; 2 gives 3; 3 stays 3 with field 38 and otherwise takes
    // the value of field 59; any other code leaves it 0.
    if (code == 1 || code == 4) {
        page.Set(61, 1.0);
    } else if (code == 2 || (code == 3 && page.Old(38) != 0)) {
        page.Set(61, 3.0);
    } else if (code == 3) {
        page.Move(61, 59);
    }
}

void Form171(const Forms& RecSource, Forms& RecDest) {
    PageRewrite page(RecSource, RecDest);
    for (int i = 1; i <= 20; ++i) {
        page.KeepText(i);
        page.Keep(3 + 6 * (i - 1));
    }
}

void Form180(const Forms& RecSource, Forms& RecDest) {
    static constexpr TextRange kTextsKept[] = {{5, 17}, {28, 30}};
    PageRewrite page(RecSource, RecDest);
    page.KeepTexts(kTextsKept);
    for (int k = 150; k <= 157; ++k) {
        page.Keep(k);
    }
}

} // namespace qv97::conversion
