/** @file person_view.h What a rule sees of one person of the return being converted: last year's
 * values, this year's work values, the person's form marks, the return's override marks and the
 * person's page lists. */
#pragma once

#include "conversion/context/conversion_context.h"
#include "conversion/context/vocabulary.h"
#include "conversion/toolkit/arithmetic.h"
#include "model/client_model.h"
#include "model/page.h"
#include "multipage/page_store.h"

#include <cstdint>

namespace qv97::conversion {

/// One person of one return during its pass. N and A read last year's values (the tables the
/// pass converts from), N2 and A2 this year's work tables the pass fills; the marks are those of
/// the view's return. The view never changes the client's current selection: the person and the
/// return it stands for are its own, fixed when it is made.
class PersonView {
public:
    /// Person 1 (taxpayer) or 2 (spouse) of the return the client currently selects.
    PersonView(ConversionContext& ctx, std::uint8_t person)
        : ctx_(ctx), person_(person), TypDeclar_(ctx.client.TypDeclar) {}

    [[nodiscard]] std::uint8_t Person() const { return person_; }
    /// The other person of the couple, in the same return.
    [[nodiscard]] PersonView Other() const {
        return {ctx_, static_cast<std::uint8_t>((person_ % 2) + 1), TypDeclar_};
    }
    [[nodiscard]] char TypDeclar() const { return TypDeclar_; }
    [[nodiscard]] bool IsFederal() const { return TypDeclar_ == kFederal; }
    [[nodiscard]] ConversionContext& Context() const { return ctx_; }

    // Numeric fields 1..5261. N and N2 give the amount as the rules compute with it; the Raw
    // forms give the stored 6 bytes, for values carried unchanged.
    [[nodiscard]] double N(int k) const { return Value(RawN(k)); }
    [[nodiscard]] const Real48& RawN(int k) const { return LastYear()[person_][k]; }
    [[nodiscard]] double N2(int k) const { return Value(RawN2(k)); }
    [[nodiscard]] const Real48& RawN2(int k) const { return (*ctx_.N2)[person_][k]; }
    /// Stores a computed amount, rounded once to the nearest 6-byte real.
    void SetN2(int k, double amount) const { (*ctx_.N2)[person_][k] = Stored(amount); }
    /// Stores a value byte for byte.
    void SetN2(int k, const Real48& value) const { (*ctx_.N2)[person_][k] = value; }

    // Text fields 1..743, in the Windows code page.
    [[nodiscard]] const TypAlpha& A(int k) const { return LastYearText()[person_][k]; }
    [[nodiscard]] const TypAlpha& A2(int k) const { return (*ctx_.A2)[person_][k]; }
    void SetA2(int k, const TypAlpha& text) const { (*ctx_.A2)[person_][k] = text; }

    /// The person's mark "form holds data" of this return (TabInput or TabInputTp1).
    [[nodiscard]] bool Input(int form) const { return InputTable()[person_][form]; }
    void SetInput(int form, bool holdsData = true) const {
        InputTable()[person_][form] = holdsData;
    }

    /// The return's override mark of field k (one table for both persons; the code says whose
    /// value was forced, see override_code).
    [[nodiscard]] std::uint8_t Over(int k) const { return OverTable()[k]; }
    void SetOver(int k, std::uint8_t code) const { OverTable()[k] = code; }

    /// The first page of the person's list of a form in this return, or null.
    [[nodiscard]] TypFormsPtr FirstPage(std::uint8_t form) const {
        return GetPtrMultiPage(ctx_.pages, person_, form, TypDeclar_, false);
    }
    /// The first page of the person's list of a form in the other return (the Quebec list seen
    /// from the federal pass and the other way round), or null.
    [[nodiscard]] TypFormsPtr FirstPageOfOtherReturn(std::uint8_t form) const {
        return GetPtrMultiPage(ctx_.pages, person_, form, OtherTypDeclar(), false);
    }
    /// Appends a cleared page at the end of the person's list of a form in this return and
    /// returns it; null for a form without a list in this return.
    [[nodiscard]] TypFormsPtr NewPage(std::uint8_t form) const {
        return LastPage(GetPtrMultiPage(ctx_.pages, person_, form, TypDeclar_, true));
    }
    /// Frees the person's list of a form in this return.
    void DestroyPages(std::uint8_t form) const {
        TypFormsPtr list = FirstPage(form);
        DetruitPtrMultipage(ctx_.pages, person_, list, form, TypDeclar_);
    }
    /// Frees the person's list of a form in the other return.
    void DestroyPagesOfOtherReturn(std::uint8_t form) const {
        TypFormsPtr list = FirstPageOfOtherReturn(form);
        DetruitPtrMultipage(ctx_.pages, person_, list, form, OtherTypDeclar());
    }

private:
    PersonView(ConversionContext& ctx, std::uint8_t person, char TypDeclar)
        : ctx_(ctx), person_(person), TypDeclar_(TypDeclar) {}

    [[nodiscard]] bool QuebecTables() const { return TypDeclar_ != kFederal; }
    [[nodiscard]] char OtherTypDeclar() const { return QuebecTables() ? kFederal : kQuebec; }
    [[nodiscard]] const TableNumerique& LastYear() const {
        return QuebecTables() ? *ctx_.client.NTp1 : *ctx_.client.NT1;
    }
    [[nodiscard]] const TableAlpha& LastYearText() const {
        return QuebecTables() ? *ctx_.client.ATp1 : *ctx_.client.AT1;
    }
    [[nodiscard]] TypInputArray& InputTable() const {
        return QuebecTables() ? *ctx_.client.TabInputTp1 : *ctx_.client.TabInput;
    }
    [[nodiscard]] TableOveride& OverTable() const {
        return QuebecTables() ? *ctx_.client.TableOverTp1 : *ctx_.client.TableOverT1;
    }

    ConversionContext& ctx_;
    std::uint8_t person_;
    char TypDeclar_;
};

} // namespace qv97::conversion
