/** @file transfer.cpp The table-driven transfer of one person's values from last year's field
 * numbers to this year's. */
#include "conversion/transfer/transfer.h"

#include "conversion/transfer/tab_alpha_t1.h"
#include "conversion/transfer/tab_num_t1.h"
#include "conversion/transfer/tab_num_tp1.h"

#include <algorithm>
#include <span>

namespace qv97::conversion {

namespace {
constexpr int kForm77 = 77;
constexpr int kField218 = 218; ///< 1 when form 77 really applies to the person
constexpr int kField6 = 6;     ///< 1: the person's return was produced by a carry-forward

bool HasValue(const Real48& value) {
    return !value.IsZero();
}
bool HasValue(const TypAlpha& value) {
    return !value.empty();
}

bool MarksItsForm(int field) {
    return std::find(kFieldsThatNeverMarkTheirForm.begin(), kFieldsThatNeverMarkTheirForm.end(),
                     field) == kFieldsThatNeverMarkTheirForm.end();
}
bool AlwaysMarks(int /*field*/) {
    return true;
}

/// Walks a pair table for person cj: each data row copies last year's value into the work
/// table, each marker row marks its form when a value of its group was non-zero or non-empty.
/// The trace, when there is one, gets each marked form with the number of values it received.
template <typename Table, typename Marks>
void TransfertGeneric(std::span<const TypPair> table, const Table& last, Table& work,
                      TypInputArray& formFlags, std::uint8_t cj, Marks marks,
                      ConversionTrace* trace, char TypDeclar) {
    TransferByGroups(
        table,
        [&](const TypPair& row, int /*index*/) {
            auto& value = work[cj][row[TabCurrentYear]];
            value = last[cj][row[TabLastYear]];
            const bool present = HasValue(value);
            return CarriedValue{present, present && marks(row[TabCurrentYear])};
        },
        [&](int form, int carried) {
            formFlags[cj][form] = true;
            if (trace != nullptr) {
                trace->forms.push_back({TypDeclar, cj, static_cast<std::uint8_t>(form),
                                        ConversionTrace::FormAction::Carried,
                                        ConversionTrace::DropReason::None, carried});
            }
        });
}
} // namespace

void TransfertDataNumT1(ConversionContext& ctx) {
    ClientModel& c = ctx.client;
    TransfertGeneric(TabNumT1, *c.N, *ctx.N2, *c.TabInput, c.CJ, MarksItsForm, ctx.trace,
                     c.TypDeclar);
    // Form 77 holds data only for a person to whom it applies (field 218 at 1), whatever else
    // its group carried.
    if ((*ctx.N2)[c.CJ][kField218].ToDouble() != 1.0) {
        (*c.TabInput)[c.CJ][kForm77] = false;
        if (ctx.trace != nullptr) {
            std::erase_if(ctx.trace->forms, [&](const ConversionTrace::FormEvent& e) {
                return e.TypDeclar == c.TypDeclar && e.person == c.CJ && e.form == kForm77 &&
                       e.action == ConversionTrace::FormAction::Carried;
            });
        }
    }
    (*ctx.N2)[c.CJ][kField6] = Real48::FromDouble(1.0);
}

void TransfertDataAlphaT1(ConversionContext& ctx) {
    ClientModel& c = ctx.client;
    TransfertGeneric(TabAlphaT1, *c.A, *ctx.A2, *c.TabInput, c.CJ, AlwaysMarks, ctx.trace,
                     c.TypDeclar);
}

void TransfertDataNumTP1(ConversionContext& ctx) {
    ClientModel& c = ctx.client;
    TransfertGeneric(TabNumTP1, *c.N, *ctx.N2, *c.TabInputTp1, c.CJ, AlwaysMarks, ctx.trace,
                     c.TypDeclar);
}

} // namespace qv97::conversion
