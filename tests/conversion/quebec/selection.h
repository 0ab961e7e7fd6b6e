/** @file selection.h An Alt-Q selection as the Quebec tests state and compare it. */
#pragma once

#include "model/client_model.h"
#include "support/vocabulary.h"

#include <ostream>
#include <vector>

namespace qv97::test {

/// The person, page, form, field and value of one selection.
struct Selection {
    int cj = 0;
    int page = 0;
    int form = 0;
    int elem = 0;
    double valeur = 0;

    static Selection Of(const TypTransfert& t) {
        return {t.cj, t.NoPage, t.NoForm, t.NoElem, t.Valeur.ToDouble()};
    }
    friend bool operator==(const Selection&, const Selection&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Selection& s) {
        return os << "{cj " << s.cj << ", page " << s.page << ", form " << s.form << ", elem "
                  << s.elem << ", " << s.valeur << "}";
    }
};
using Selections = std::vector<Selection>;

} // namespace qv97::test
