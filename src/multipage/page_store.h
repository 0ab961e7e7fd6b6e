/** @file page_store.h The page lists of the multipage forms: their heads and the operations that
 * look up, append, seek, count, copy and destroy pages. */
#pragma once

#include "model/client_model.h"
#include "model/page.h"
#include "multipage/form_map.h"
#include "multipage/vocabulary.h"

#include <array>
#include <cstdint>

namespace qv97::multipage {

/// The 215 list heads of one run, and the shared page cursor. A head is null (empty list) or
/// points to some node of its list, not necessarily the first: after an append it points to the
/// page just appended. The store owns every node reachable from a head and frees them all when
/// it goes; nodes are allocated with new, and a failed allocation (std::bad_alloc) ends the
/// program, as the store has no way to carry on without the page.
struct PageStore {
    std::array<TypFormsPtr, kHeadCount> heads{};
    /// Cursor shared by the reader, the writer and the rules; not owned on its own.
    TypFormsPtr PtrMultiPage = nullptr;

    PageStore() = default;
    ~PageStore();
    PageStore(const PageStore&) = delete;
    PageStore& operator=(const PageStore&) = delete;
    PageStore(PageStore&&) = delete;
    PageStore& operator=(PageStore&&) = delete;

    /// The head slot of a named list (for tests and dumps).
    TypFormsPtr& Head(HeadIndex head) { return heads.at(head); }
};

// Every operation that takes a form number and a return acts on the list of the given person (1
// the taxpayer, 2 the spouse; a joint form has one list for both). TypDeclar "1" is the federal
// return; any other code the Quebec return. Each also exists with the ClientModel in place of
// the person, acting on the current person CJ.

/// The head of the form's list (null when empty or when the form has no list in that return);
/// TypMulti receives the form's class ('0', 'S', or TypDeclar).
TypFormsPtr SetPtrMultipage(const PageStore& s, std::uint8_t person, std::uint8_t FormNumber,
                            char TypDeclar, char& TypMulti);
/// Stores PtrMultipageTmp into the form's head; nothing for a form without a list there.
void SetPtrNoForm(PageStore& s, std::uint8_t person, std::uint8_t FormNumber, char TypDeclar,
                  TypFormsPtr PtrMultipageTmp);
/// The first page of the form's list, or null. With Create, first appends one cleared page at
/// the end (the head then points to it); nothing is allocated for a form without a list there.
TypFormsPtr GetPtrMultiPage(PageStore& s, std::uint8_t person, std::uint8_t FormNumber,
                            char TypDeclar, bool Create);
/// Moves the cursor to page NoPage (0 = first) of its list, or to the last page when the list is
/// shorter. The step counter is 8 bits wide: from 256 on the cursor ends on the last page, and a
/// negative NoPage leaves it on the first. A null cursor stays null.
void SeekPage(TypFormsPtr& PtrMultipage, std::int32_t NoPage);
/// Pages of the list the pointer belongs to, wherever it stands in it; 0 for null.
std::int32_t NbPageOfMultipage(TypFormsPtr PtrMultipage);
/// Replaces the list of (NoFormDest, TypDeclarDest, person) by a page-by-page copy of the Source
/// list. Destination points into the old destination list (or is null) and ends on the last
/// copied page, or null when Source is null or the form has no list in that return.
void CopyPtrMultipage(PageStore& s, std::uint8_t person, TypFormsPtr Source,
                      TypFormsPtr& Destination, std::uint8_t NoFormDest, char TypDeclarDest);
/// Frees every page of the list PtrForms points into and of the form's list, sets PtrForms and
/// the form's head to null. Any other head or the cursor left pointing into a freed list is set to
/// null as well.
void DetruitPtrMultipage(PageStore& s, std::uint8_t person, TypFormsPtr& PtrForms,
                         std::uint8_t FormNumber, char TypDeclar);

inline TypFormsPtr SetPtrMultipage(const PageStore& s, const ClientModel& c,
                                   std::uint8_t FormNumber, char TypDeclar, char& TypMulti) {
    return SetPtrMultipage(s, c.CJ, FormNumber, TypDeclar, TypMulti);
}
inline void SetPtrNoForm(PageStore& s, const ClientModel& c, std::uint8_t FormNumber,
                         char TypDeclar, TypFormsPtr PtrMultipageTmp) {
    SetPtrNoForm(s, c.CJ, FormNumber, TypDeclar, PtrMultipageTmp);
}
inline TypFormsPtr GetPtrMultiPage(PageStore& s, const ClientModel& c, std::uint8_t FormNumber,
                                   char TypDeclar, bool Create) {
    return GetPtrMultiPage(s, c.CJ, FormNumber, TypDeclar, Create);
}
inline void CopyPtrMultipage(PageStore& s, const ClientModel& c, TypFormsPtr Source,
                             TypFormsPtr& Destination, std::uint8_t NoFormDest,
                             char TypDeclarDest) {
    CopyPtrMultipage(s, c.CJ, Source, Destination, NoFormDest, TypDeclarDest);
}
inline void DetruitPtrMultipage(PageStore& s, const ClientModel& c, TypFormsPtr& PtrForms,
                                std::uint8_t FormNumber, char TypDeclar) {
    DetruitPtrMultipage(s, c.CJ, PtrForms, FormNumber, TypDeclar);
}
/// Frees every list of both returns and both persons (a shared list once); every head and the
/// cursor end null. TypDeclar and CJ are kept and SP is set to the other person.
void DetruitToutPtrMultipage(PageStore& s, ClientModel& c);

// Lists that are not registered in the store (the temporary lists of a conversion pass).

/// The first node of the list p belongs to; null for null.
TypFormsPtr FirstPage(TypFormsPtr p);
/// The last node of the list p belongs to; null for null.
TypFormsPtr LastPage(TypFormsPtr p);
/// Appends a cleared page at the end of the list p belongs to (a new list when p is null) and
/// returns the new node.
TypFormsPtr AppendPage(TypFormsPtr p);
/// Frees every node of the list p belongs to and sets p to null.
void FreePageList(TypFormsPtr& p);

} // namespace qv97::multipage
