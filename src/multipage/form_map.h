/** @file form_map.h The fixed mapping from a form number, return and person to the page list that
 * holds the form's pages, the class that tells the writer where those pages go, and the sets of
 * multipage forms. */
#pragma once

#include "multipage/vocabulary.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

namespace qv97::multipage {

/// The page lists: one head per return (or both returns), form and person. Several form numbers,
/// both returns or both persons may share one list; each list has exactly one head.
inline constexpr std::size_t kHeadCount = 215;

/// Index of a list head in 0..kHeadCount-1; kNoList where a form has no list in a return.
using HeadIndex = std::uint8_t;
inline constexpr HeadIndex kNoList = 0xFF;
static_assert(kHeadCount < kNoList);

/// Where the writer puts the pages of a form.
enum class FormClass : std::uint8_t {
    Return,     ///< in the section of the return being written ("1" or "3")
    Common,     ///< once for both returns, in the common section ("0")
    NotWritten, ///< kept in memory only, never written to the converted file ("S")
};

/// One row of the mapping: the list of each return for the taxpayer and the spouse.
struct FormMapRow {
    std::uint8_t form;
    HeadIndex fedTaxpayer;
    HeadIndex fedSpouse;
    HeadIndex qcTaxpayer;
    HeadIndex qcSpouse;
    FormClass cls;
};

/// The 118 rows of the mapping, in form-number order.
std::span<const FormMapRow> FormMapTable();
/// The row of a form number, or null for a form that has no list in either return.
const FormMapRow* FindFormMapRow(std::uint8_t form);

/// The head's name: "Fed", "Qc" or "FedQc", the form in three digits and the person digit.
std::string_view HeadName(HeadIndex head);
/// True for a list that both returns share (its name begins with "FedQc"): the writer keeps its
/// pages in the common section.
bool IsCommonHead(HeadIndex head);
/// The head of that name, if there is one.
std::optional<HeadIndex> FindHead(std::string_view name);

/// The list of a form for a return and a person: TypDeclar "1" selects the federal side and any
/// other code the Quebec side; CJ 1 selects the taxpayer and any other value the spouse. kNoList
/// when the form has no list there.
HeadIndex HeadFor(std::uint8_t FormNumber, char TypDeclar, std::uint8_t CJ);

/// The class character TypMulti of a form: TypDeclar itself for forms held per return and for
/// forms without a list in that return, "0" for common forms, "S" for forms not written.
char ClassOf(std::uint8_t FormNumber, char TypDeclar);
/// HeadFor and ClassOf in one lookup: the list of the form for the return and person, its class
/// in TypMulti.
HeadIndex HeadAndClassOf(std::uint8_t FormNumber, char TypDeclar, std::uint8_t CJ, char& TypMulti);

/// A set of form numbers 0..255.
struct FormSet {
    std::array<std::uint64_t, 4> bits{};

    constexpr FormSet(std::initializer_list<std::uint8_t> forms) {
        for (const std::uint8_t f : forms) {
            bits[f / 64] |= std::uint64_t{1} << (f % 64);
        }
    }
    [[nodiscard]] constexpr bool Contains(std::uint8_t f) const {
        return ((bits[f / 64] >> (f % 64)) & 1U) != 0;
    }
};

/// The sets IsMultipage consults: forms multipage in both returns, in the Quebec return only and
/// in the federal return only (form 238, multipage in both, is tested on its own first).
inline constexpr std::uint8_t kFormAlwaysMultipage = 238;
const FormSet& MultipageBothReturns();
const FormSet& MultipageQuebecOnly();
const FormSet& MultipageFederalOnly();

/// True when the form has a page list in the return: TypDeclar "1" the federal return, any other
/// code the Quebec return.
bool IsMultipage(std::uint8_t NoForm, char TypDeclar);
/// The forms 1..255 for which IsMultipage holds in the return, in ascending order.
std::span<const std::uint8_t> MultipageForms(char TypDeclar);

} // namespace qv97::multipage
