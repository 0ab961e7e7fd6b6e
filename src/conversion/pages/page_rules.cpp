/** @file page_rules.cpp The page passes of the multipage forms: each federal page rebuilt by its
 * form's rule, the pages that no longer apply dropped in both returns, and the person's marks of
 * the forms that hold pages. */
#include "conversion/pages/page_rules.h"

#include "conversion/pages/form_rules.h"
#include "conversion/pages/statement_family.h"
#include "conversion/toolkit/arithmetic.h"
#include "model/well_known_fields.h"
#include "multipage/page_store.h"

#include <cstddef>

namespace qv97::conversion {

namespace {

constexpr std::uint8_t kForm044 = 44;
constexpr std::uint8_t kForm063 = 63;
constexpr std::uint8_t kForm120 = 120;
constexpr std::uint8_t kForm121 = 121; ///< shares form 120's pages, and its mark
constexpr std::uint8_t kForm165 = 165;

/// A list of pages of its own, outside the store, freed when it goes.
class TemporaryList {
public:
    TemporaryList() = default;
    ~TemporaryList() { FreePageList(last_); }
    TemporaryList(const TemporaryList&) = delete;
    TemporaryList& operator=(const TemporaryList&) = delete;
    TemporaryList(TemporaryList&&) = delete;
    TemporaryList& operator=(TemporaryList&&) = delete;

    /// A cleared page appended at the end.
    Forms& Append() {
        last_ = AppendPage(last_);
        return last_->Page;
    }
    [[nodiscard]] TypFormsPtr First() const { return FirstPage(last_); }

private:
    TypFormsPtr last_ = nullptr;
};

/// The forms whose Quebec pages go through a keeping test: the statements and form 165.
bool FilteredInQuebec(std::uint8_t form) {
    return StatementFamilyOf(form) != nullptr || form == kForm165;
}
/// The forms whose federal pages go through a keeping test: their list is rebuilt from the pages
/// kept.
bool FilteredInFederal(std::uint8_t form) {
    return form == kForm044 || FilteredInQuebec(form);
}

/// A page of form 165 that still applies: no code, or a code 1, 2 or 3 in field 61.
bool Form165PageApplies(const Forms& page) {
    const double code = Value(page.N[61]);
    return Value(page.N[57]) == 0 || code == 1 || code == 2 || code == 3;
}

/// A statement page whose period ended on a code 3 without its T1139 column.
bool StatementEndedWithoutT1139(const StatementFamilyRow& row, const Forms& page) {
    const StatementForm* statement = StatementOfForm(row.form);
    return statement != nullptr && Value(page.N[row.C]) == 3 &&
           Value(page.N[statement->columnOf]) == 0;
}

/// The federal keeping test: true when last year's page `pageNumber` (from 0) of the form is
/// not carried into this year.
bool DroppedFromFederal(std::uint8_t form, std::size_t pageNumber, const Forms& page) {
    if (form == kForm044) {
        return Value(page.N[117]) == 1;
    }
    if (form == kForm165) {
        return pageNumber > 0 && !Form165PageApplies(page);
    }
    // A statement page also goes when its field 208 is 1 and it claims no reserve.
    const StatementFamilyRow* row = StatementFamilyOf(form);
    const ReportSlots* reserves = ReportSlotsOf(form);
    if (row == nullptr || reserves == nullptr) {
        return false;
    }
    return StatementEndedWithoutT1139(*row, page) ||
           (Value(page.N[kStatementField208]) == 1 && Value(page.N[reserves->provision]) == 0);
}

/// The Quebec keeping test of a statement page or a page of form 165 (on any page, the first
/// included); `field1372` is the person's last year's Quebec field 1372.
bool DroppedFromQuebec(std::uint8_t form, const Forms& page, double field1372) {
    if (form == kForm165) {
        return !Form165PageApplies(page);
    }
    // A form without a statement row or a Quebec keeping rule keeps its pages.
    const StatementFamilyRow* row = StatementFamilyOf(form);
    const QuebecStatementKeeping* quebec = QuebecKeepingOf(form);
    if (row == nullptr || quebec == nullptr) {
        return false;
    }
    return StatementEndedWithoutT1139(*row, page) ||
           (Value(page.N[quebec->flag]) == 1 && Value(page.N[quebec->amount]) == 0 &&
            field1372 == 0);
}

/// Rebuilds one page of a federal form through the form's rule; a form without a rule of its
/// own gets an empty page.
void ConvertPage(std::uint8_t form, const Forms& RecSource, Forms& RecDest) {
    if (const StatementFamilyRow* statement = StatementFamilyOf(form)) {
        Form071To075(*statement, RecSource, RecDest);
        return;
    }
    switch (form) {
    case 8:
        Form008(RecSource, RecDest);
        break;
    case 44:
        Form044(RecSource, RecDest);
        break;
    case 50:
        Form050(RecSource, RecDest);
        break;
    case 63: // form 63 has the rule of form 106
    case 106:
        Form106(RecSource, RecDest);
        break;
    case 97:
        Form097(RecSource, RecDest);
        break;
    case 103:
        Form103(RecSource, RecDest);
        break;
    case 108:
        Form108(RecSource, RecDest);
        break;
    case 120:
        Form120(RecSource, RecDest);
        break;
    case 122:
        Form122(RecSource, RecDest);
        break;
    case 129:
        Form129(RecSource, RecDest);
        break;
    case 141:
        Form141(RecSource, RecDest);
        break;
    case 165:
        Form165(RecSource, RecDest);
        break;
    case 171:
        Form171(RecSource, RecDest);
        break;
    case 180:
        Form180(RecSource, RecDest);
        break;
    default: // no rule of its own: the page stays cleared
        break;
    }
}

/// Rebuilds the list of a form from the pages that pass its keeping test: `dropped(page number,
/// page)` tells a page not carried, `rebuild(old page, new page)` writes a kept one. The pages of
/// the list are walked one by one, however many there are. Returns whether the form still has
/// pages: at least one page kept and, for form 165, one after its first.
template <typename Dropped, typename Rebuild>
bool KeepPages(const PersonView& p, std::uint8_t form, char TypDeclar, TypFormsPtr list,
               Dropped dropped, Rebuild rebuild) {
    TemporaryList kept;
    bool anyKept = false;
    bool keptAfterFirst = false;
    std::size_t pageNumber = 0;
    for (TypFormsPtr page = list; page != nullptr; page = page->Next, ++pageNumber) {
        if (dropped(pageNumber, page->Page)) {
            continue;
        }
        rebuild(page->Page, kept.Append());
        anyKept = true;
        keptAfterFirst = keptAfterFirst || pageNumber > 0;
    }
    PageStore& store = p.Context().pages;
    DetruitPtrMultipage(store, p.Person(), list, form, TypDeclar);
    // A form 165 of one page alone does not go on into this year.
    const bool hasPages = anyKept && (form != kForm165 || keptAfterFirst);
    if (hasPages) {
        TypFormsPtr destination = nullptr;
        CopyPtrMultipage(store, p.Person(), kept.First(), destination, form, TypDeclar);
    }
    return hasPages;
}

} // namespace

void ConvMulti(const PersonView& p, std::uint8_t Form) {
    // Form 63 is kept in the person's Quebec list and converted there.
    const char listReturn = Form == kForm063 ? kQuebec : kFederal;
    TypFormsPtr list = GetPtrMultiPage(p.Context().pages, p.Person(), Form, listReturn, false);
    if (list == nullptr) {
        return; // a form without pages keeps its mark cleared
    }
    p.SetInput(Form);
    if (Form == kForm120) {
        p.SetInput(kForm121);
    }
    if (!FilteredInFederal(Form)) {
        // Each page rebuilt in place, from a cleared page.
        for (TypFormsPtr page = list; page != nullptr; page = page->Next) {
            Forms RecDest;
            InitRecSummary(RecDest);
            ConvertPage(Form, page->Page, RecDest);
            page->Page = RecDest;
        }
        return;
    }
    const bool hasPages = KeepPages(
        p, Form, kFederal, list,
        [Form](std::size_t pageNumber, const Forms& page) {
            return DroppedFromFederal(Form, pageNumber, page);
        },
        [Form](const Forms& RecSource, Forms& RecDest) { ConvertPage(Form, RecSource, RecDest); });
    if (!hasPages) {
        p.SetInput(Form, false);
    }
}

void ConvMultiTp1(const PersonView& p, std::uint8_t Form) {
    TypFormsPtr list = p.FirstPage(Form);
    if (list == nullptr || !FilteredInQuebec(Form)) {
        return; // no keeping test for this form in the Quebec return: its pages stay
    }
    const double field1372 = p.N(kQuebecKeepingTestField);
    KeepPages(
        p, Form, p.TypDeclar(), list,
        [Form, field1372](std::size_t /*pageNumber*/, const Forms& page) {
            return DroppedFromQuebec(Form, page, field1372);
        },
        [](const Forms& RecSource, Forms& RecDest) { RecDest = RecSource; });
}

} // namespace qv97::conversion
