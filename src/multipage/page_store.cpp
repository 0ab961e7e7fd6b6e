/** @file page_store.cpp The page lists of the multipage forms and their operations. */
#include "multipage/page_store.h"

namespace qv97::multipage {

namespace {

/// The node at the end of the list reached by following `link` from p; null for null.
TypFormsPtr EndOfList(TypFormsPtr p, TypFormsPtr TypForms::*link) {
    if (p == nullptr) {
        return nullptr;
    }
    while (p->*link != nullptr) {
        p = p->*link;
    }
    return p;
}

/// The head slot of the form's list for the person, or null when the form has no list in
/// that return.
TypFormsPtr* HeadSlot(PageStore& s, std::uint8_t person, std::uint8_t FormNumber, char TypDeclar) {
    const HeadIndex head = HeadFor(FormNumber, TypDeclar, person);
    return head == kNoList ? nullptr : &s.heads[head];
}

/// Frees the list p belongs to. A head or the cursor that points at a freed node is set to null,
/// so that no head is ever left on freed memory, whatever list the caller handed in.
void ReleaseList(PageStore& s, TypFormsPtr p) {
    TypFormsPtr node = FirstPage(p);
    while (node != nullptr) {
        for (TypFormsPtr& head : s.heads) {
            if (head == node) {
                head = nullptr;
            }
        }
        if (s.PtrMultiPage == node) {
            s.PtrMultiPage = nullptr;
        }
        TypFormsPtr next = node->Next;
        delete node;
        node = next;
    }
}

void ReleaseAll(PageStore& s) {
    for (TypFormsPtr& head : s.heads) {
        ReleaseList(s, head); // also clears the head
    }
    s.PtrMultiPage = nullptr;
}

} // namespace

PageStore::~PageStore() {
    ReleaseAll(*this);
}

TypFormsPtr FirstPage(TypFormsPtr p) {
    return EndOfList(p, &TypForms::Previous);
}

TypFormsPtr LastPage(TypFormsPtr p) {
    return EndOfList(p, &TypForms::Next);
}

TypFormsPtr AppendPage(TypFormsPtr p) {
    TypFormsPtr last = LastPage(p);
    auto* node = new TypForms{}; // value-initialised: the page starts as zero bytes
    node->Previous = last;
    if (last != nullptr) {
        last->Next = node;
    }
    return node;
}

void FreePageList(TypFormsPtr& p) {
    TypFormsPtr node = FirstPage(p);
    while (node != nullptr) {
        TypFormsPtr next = node->Next;
        delete node;
        node = next;
    }
    p = nullptr;
}

TypFormsPtr SetPtrMultipage(const PageStore& s, std::uint8_t person, std::uint8_t FormNumber,
                            char TypDeclar, char& TypMulti) {
    const HeadIndex head = HeadAndClassOf(FormNumber, TypDeclar, person, TypMulti);
    return head == kNoList ? nullptr : s.heads[head];
}

void SetPtrNoForm(PageStore& s, std::uint8_t person, std::uint8_t FormNumber, char TypDeclar,
                  TypFormsPtr PtrMultipageTmp) {
    if (TypFormsPtr* slot = HeadSlot(s, person, FormNumber, TypDeclar)) {
        *slot = PtrMultipageTmp;
    }
}

TypFormsPtr GetPtrMultiPage(PageStore& s, std::uint8_t person, std::uint8_t FormNumber,
                            char TypDeclar, bool Create) {
    TypFormsPtr* slot = HeadSlot(s, person, FormNumber, TypDeclar);
    if (slot == nullptr) {
        return nullptr; // no list in this return: nothing to read, nothing to append to
    }
    if (Create) {
        *slot = AppendPage(*slot);
    }
    return FirstPage(*slot);
}

void SeekPage(TypFormsPtr& PtrMultipage, std::int32_t NoPage) {
    if (PtrMultipage == nullptr) {
        return;
    }
    TypFormsPtr p = FirstPage(PtrMultipage);
    // The counter is a byte: it wraps from 255 to 0, so a target of 256 or more is never reached
    // and the walk runs to the last page.
    std::uint8_t step = 0;
    while (p->Next != nullptr && step < NoPage) {
        p = p->Next;
        ++step;
    }
    PtrMultipage = p;
}

std::int32_t NbPageOfMultipage(TypFormsPtr PtrMultipage) {
    std::int32_t count = 0;
    for (TypFormsPtr p = FirstPage(PtrMultipage); p != nullptr; p = p->Next) {
        ++count;
    }
    return count;
}

void CopyPtrMultipage(PageStore& s, std::uint8_t person, TypFormsPtr Source,
                      TypFormsPtr& Destination, std::uint8_t NoFormDest, char TypDeclarDest) {
    // The copy is built before the destination is emptied, so a source that lies in the
    // destination list is still whole while it is read. The source list is walked directly, so
    // every page is copied however long the list is.
    TypFormsPtr copy = nullptr;
    for (TypFormsPtr p = FirstPage(Source); p != nullptr; p = p->Next) {
        copy = AppendPage(copy);
        copy->Page = p->Page;
    }
    DetruitPtrMultipage(s, person, Destination, NoFormDest, TypDeclarDest);
    TypFormsPtr* slot = HeadSlot(s, person, NoFormDest, TypDeclarDest);
    if (slot == nullptr) {
        FreePageList(copy); // the form keeps no pages in that return
        return;
    }
    *slot = copy; // after an append the head stands on the last page
    Destination = copy;
}

void DetruitPtrMultipage(PageStore& s, std::uint8_t person, TypFormsPtr& PtrForms,
                         std::uint8_t FormNumber, char TypDeclar) {
    ReleaseList(s, PtrForms);
    PtrForms = nullptr;
    if (TypFormsPtr* slot = HeadSlot(s, person, FormNumber, TypDeclar)) {
        // Normally the list just freed; a head on another list would otherwise be lost.
        ReleaseList(s, *slot);
        *slot = nullptr;
    }
}

void DetruitToutPtrMultipage(PageStore& s, ClientModel& c) {
    // Every head is reached by some form of the mapping in some return for some person, so
    // freeing each head's list once frees every list of both returns and both persons.
    ReleaseAll(s);
    c.SetPerson(c.CJ);
}

} // namespace qv97::multipage
