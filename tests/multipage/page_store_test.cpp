/** @file page_store_test.cpp The page lists: append, look-up through shared mappings, seek, count,
 * copy and destroy. */
#include "multipage/page_store.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace qv97::multipage {
namespace {

// Exercises the doubly linked page lists through appending, look-up, seeking, counting, copying
// and freeing. The store keeps one head for each list, and the form, the return code and the
// client's current person choose which head a call uses, so tests switch persons between calls. A
// head need not stand on the first page: an append leaves it on the last one, and FirstPage and
// LastPage reach the ends from anywhere. Because forms can share a list, pages added through one
// form are found, replaced or freed through another. Each test gets a fresh store and client.
class PageStoreTest : public ::testing::Test {
protected:
    PageStore store;
    ClientModel client; // TypDeclar '1', CJ 1, SP 2; the store needs no tables

    // The name must be one that FindHead knows, since its optional result is used without a check.
    // The reference gives access to the head itself, so it shows where later calls move it.
    TypFormsPtr& HeadNamed(std::string_view name) { return store.Head(*FindHead(name)); }

    /// Appends `count` pages to the form's list of the current person, page k marked with the
    /// number `first + k` in its first numeric field; returns the first page.
    TypFormsPtr AddPages(std::uint8_t form, char declaration, int count, int first = 0) {
        TypFormsPtr result = nullptr;
        for (int k = 0; k < count; ++k) {
            // The call appends a page but returns the first page of the list, so the new one has
            // to be fetched with LastPage before it is marked.
            result = GetPtrMultiPage(store, client, form, declaration, true);
            TypFormsPtr last = LastPage(result);
            last->Page.N[1] = Real48::FromDouble(first + k);
            last->Page.A[1].Assign("page");
        }
        return result;
    }

    /// The marks of the pages of a list, in list order.
    static std::vector<double> Marks(TypFormsPtr p) {
        std::vector<double> marks;
        // Goes back to the first page first, so a pointer to any page gives the marks of the whole
        // list. A null list gives none.
        for (p = FirstPage(p); p != nullptr; p = p->Next) {
            marks.push_back(p->Page.N[1].ToDouble());
        }
        return marks;
    }

    /// Checks the links of a list both ways.
    static void ExpectWellFormed(TypFormsPtr p) {
        p = FirstPage(p);
        if (p == nullptr) {
            return;
        }
        EXPECT_EQ(p->Previous, nullptr);
        for (; p->Next != nullptr; p = p->Next) {
            // A node unlinked in one direction only shows here: the following page must point back
            // to the one just left.
            EXPECT_EQ(p->Next->Previous, p);
        }
    }

    bool AllHeadsNull() const {
        for (const TypFormsPtr head : store.heads) {
            if (head != nullptr) {
                return false;
            }
        }
        return true;
    }
};

TEST_F(PageStoreTest, CreateOnAnEmptyListMakesOneClearedPageUnderTheHead) {
    TypFormsPtr first = GetPtrMultiPage(store, client, 71, '1', true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(HeadNamed("Fed0711"), first);
    EXPECT_EQ(first->Previous, nullptr);
    EXPECT_EQ(first->Next, nullptr);
    std::vector<std::uint8_t> bytes(sizeof(Forms));
    // The page is compared as raw bytes, so a field or padding byte that was not zeroed fails the
    // test even if no other test reads it.
    std::memcpy(bytes.data(), &first->Page, sizeof(Forms));
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(sizeof(Forms), 0));
    EXPECT_EQ(GetPtrMultiPage(store, client, 71, '1', false), first);
}

TEST_F(PageStoreTest, AppendGoesAtTheEndWhereverTheHeadStandsAndLeavesTheHeadOnIt) {
    TypFormsPtr first = AddPages(71, '1', 3);
    // With the head on page 0, an append that took the head for the end of the list would cut off
    // pages 1 and 2.
    SetPtrNoForm(store, client, 71, '1', first); // head back on page 0
    TypFormsPtr result = GetPtrMultiPage(store, client, 71, '1', true);
    // The first page is returned although the head now stands on the new last page.
    EXPECT_EQ(result, first);
    TypFormsPtr head = HeadNamed("Fed0711");
    EXPECT_EQ(head->Next, nullptr);
    EXPECT_EQ(NbPageOfMultipage(head), 4);
    EXPECT_EQ(Marks(first), (std::vector<double>{0, 1, 2, 0})); // the new page is cleared
    ExpectWellFormed(head);
}

TEST_F(PageStoreTest, FormWithoutAListInTheReturnGetsNothingAndAllocatesNothing) {
    EXPECT_EQ(GetPtrMultiPage(store, client, 29, '1', true), nullptr);
    EXPECT_EQ(GetPtrMultiPage(store, client, 1, '3', true), nullptr);
    char cls = '?';
    EXPECT_EQ(SetPtrMultipage(store, client, 33, '3', cls), nullptr);
    // The class is written even when there is no list; it then equals the return code.
    EXPECT_EQ(cls, '3');
    // The node lives on the stack. If it were put under a head, the store would later free memory
    // it did not allocate.
    TypForms node{};
    SetPtrNoForm(store, client, 29, '1', &node); // ignored
    EXPECT_TRUE(AllHeadsNull());
}

TEST_F(PageStoreTest, SetPtrMultipageGivesTheHeadAndTheClass) {
    AddPages(6, '1', 2);
    char cls = '?';
    // The pages were added through the federal return and are found through the Quebec one,
    // because form 6 has a single head for both.
    EXPECT_EQ(SetPtrMultipage(store, client, 6, '3', cls), HeadNamed("FedQc0061"));
    EXPECT_EQ(cls, 'S');
    EXPECT_EQ(SetPtrMultipage(store, client, 71, '3', cls), nullptr);
    EXPECT_EQ(cls, '3');
    // Form 7 has a list here but no pages yet. A null result therefore means either an empty list
    // or no list at all, and the caller cannot tell which from the pointer.
    EXPECT_EQ(SetPtrMultipage(store, client, 7, '1', cls), nullptr);
    EXPECT_EQ(cls, '0');
}

// One page written and one looked up, each with its own form, return and person; shared says
// whether both must reach the same node.
struct SharedCase {
    std::uint8_t writeForm;
    char writeReturn;
    std::uint8_t writePerson;
    std::uint8_t readForm;
    char readReturn;
    std::uint8_t readPerson;
    bool shared;
};

TEST_F(PageStoreTest, PagesWrittenThroughOneFormAreSeenThroughTheFormsSharingItsList) {
    // Sharing can depend on the return: 79 and 80 use one list in the Quebec return and different
    // ones in the federal return, and 103 shares the list of 71 only in the Quebec return.
    const SharedCase cases[] = {
        {231, '1', 1, 71, '1', 1, true},  {71, '1', 1, 241, '1', 1, true},
        {231, '3', 2, 241, '3', 2, true}, {71, '1', 1, 71, '1', 2, false},
        {71, '1', 1, 71, '3', 1, false},  {23, '1', 2, 75, '1', 2, true},
        {75, '3', 1, 23, '3', 1, true},   {79, '1', 1, 32, '1', 1, true},
        {79, '3', 1, 80, '3', 1, true},   {79, '1', 1, 80, '1', 1, false},
        {43, '1', 1, 43, '1', 2, true},   {43, '1', 1, 43, '3', 1, false},
        {236, '1', 1, 236, '3', 2, true}, {7, '1', 2, 7, '3', 2, true},
        {7, '1', 1, 7, '1', 2, false},    {210, '1', 2, 71, '1', 2, true},
        {103, '3', 1, 71, '3', 1, true},  {103, '1', 1, 71, '1', 1, false},
    };
    for (const SharedCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "write form " << int(c.writeForm) << c.writeReturn << " person "
                     << int(c.writePerson) << ", read form " << int(c.readForm) << c.readReturn
                     << " person " << int(c.readPerson));
        // A new store for each case keeps pages of earlier cases out, so a look-up in a list that
        // is not shared finds it empty and returns null.
        PageStore fresh;
        client.SetPerson(c.writePerson);
        TypFormsPtr written = GetPtrMultiPage(fresh, client, c.writeForm, c.writeReturn, true);
        ASSERT_NE(written, nullptr);
        written->Page.N[5] = Real48::FromDouble(42);
        client.SetPerson(c.readPerson);
        TypFormsPtr read = GetPtrMultiPage(fresh, client, c.readForm, c.readReturn, false);
        EXPECT_EQ(read == written, c.shared);
        if (c.shared && read != nullptr) {
            EXPECT_EQ(read->Page.N[5].ToDouble(), 42);
        }
    }
}

TEST_F(PageStoreTest, SeekPageStopsOnTheAskedPageOrTheLastWithAByteWideCounter) {
    TypFormsPtr first = AddPages(71, '1', 3);
    const struct {
        std::int32_t noPage;
        double expected;
    } shortList[] = {{0, 0}, {1, 1}, {2, 2}, {7, 2}, {255, 2}, {256, 2}, {300, 2}, {-1, 0}};
    for (const auto& c : shortList) {
        // The cursor starts on the middle page, so reaching page 0 shows that the search begins at
        // the first page and not at the cursor.
        TypFormsPtr cursor = LastPage(first)->Previous; // seeking starts from any page
        SeekPage(cursor, c.noPage);
        EXPECT_EQ(cursor->Page.N[1].ToDouble(), c.expected) << "page " << c.noPage;
    }

    // 300 pages are needed to pass the limit of a byte. Page 255 is still found, but 256 and above
    // end on the last page, 299. Cutting the request itself to a byte would turn 257 into page 1
    // instead.
    TypFormsPtr longList = AddPages(72, '1', 300);
    const struct {
        std::int32_t noPage;
        double expected;
    } longCases[] = {{100, 100}, {255, 255}, {256, 299}, {257, 299},
                     {300, 299}, {511, 299}, {-5, 0}};
    for (const auto& c : longCases) {
        TypFormsPtr cursor = longList;
        SeekPage(cursor, c.noPage);
        EXPECT_EQ(cursor->Page.N[1].ToDouble(), c.expected) << "page " << c.noPage;
    }

    TypFormsPtr none = nullptr;
    SeekPage(none, 2);
    EXPECT_EQ(none, nullptr);
}

TEST_F(PageStoreTest, NbPageOfMultipageCountsTheWholeListFromAnyPage) {
    TypFormsPtr first = AddPages(73, '3', 4);
    EXPECT_EQ(NbPageOfMultipage(first), 4);
    EXPECT_EQ(NbPageOfMultipage(LastPage(first)), 4);
    // This is the third of four pages; counting only onward from it would give 2.
    EXPECT_EQ(NbPageOfMultipage(first->Next->Next), 4);
    EXPECT_EQ(NbPageOfMultipage(nullptr), 0);
}

TEST_F(PageStoreTest, CopyReplacesTheDestinationByAnExactCopyAndLeavesTheSourceAlone) {
    TypFormsPtr source = AddPages(72, '1', 2, 10);
    // Fills fields other than the marks, so the byte comparison below also shows whether these are
    // copied.
    source->Page.O[3].SetNoElem(17);
    source->Page.O[3].Cod = 2;
    TypFormsPtr sourceSecond = source->Next;
    AddPages(71, '1', 5);
    // The head stands on the last of five pages, so this is the fourth. The copy must remove the
    // pages before and after it as well.
    TypFormsPtr destination = HeadNamed("Fed0711")->Previous; // somewhere inside the old list

    CopyPtrMultipage(store, client, source, destination, 71, '1');

    ASSERT_NE(destination, nullptr);
    EXPECT_EQ(destination->Next, nullptr); // on the last copied page
    EXPECT_EQ(HeadNamed("Fed0711"), destination);
    EXPECT_EQ(NbPageOfMultipage(destination), 2);
    ExpectWellFormed(destination);
    TypFormsPtr d = FirstPage(destination);
    for (TypFormsPtr s = source; s != nullptr; s = s->Next, d = d->Next) {
        ASSERT_NE(d, nullptr);
        // The copy must consist of its own nodes; shared ones would be freed twice, once for each
        // list.
        EXPECT_NE(d, s);
        EXPECT_EQ(std::memcmp(&d->Page, &s->Page, sizeof(Forms)), 0);
    }
    // The source list: same nodes, same pages.
    EXPECT_EQ(source->Next, sourceSecond);
    EXPECT_EQ(Marks(source), (std::vector<double>{10, 11}));
    // The source's head stays on its last page, where the appends left it.
    EXPECT_EQ(HeadNamed("Fed0721"), sourceSecond);
}

TEST_F(PageStoreTest, CopyFromNothingOnlyEmptiesTheDestination) {
    AddPages(71, '1', 3);
    TypFormsPtr destination = HeadNamed("Fed0711");
    CopyPtrMultipage(store, client, nullptr, destination, 71, '1');
    EXPECT_EQ(destination, nullptr);
    EXPECT_EQ(HeadNamed("Fed0711"), nullptr);
}

TEST_F(PageStoreTest, CopyWithoutADestinationPointerStillReplacesTheOldPages) {
    TypFormsPtr source = AddPages(72, '1', 1, 5);
    AddPages(71, '1', 3);
    // The old pages can be found only through the head of form 71. If a null destination meant
    // nothing to free, the marks would be 0, 1, 2 and 5.
    TypFormsPtr destination = nullptr;
    CopyPtrMultipage(store, client, source, destination, 71, '1');
    EXPECT_EQ(Marks(HeadNamed("Fed0711")), (std::vector<double>{5}));
    EXPECT_EQ(destination, HeadNamed("Fed0711"));
}

TEST_F(PageStoreTest, CopyOfAListOntoItselfKeepsItsPages) {
    TypFormsPtr source = AddPages(71, '1', 3, 1);
    TypFormsPtr destination = source;
    // Source and destination are the same list here, so the pages must be copied before the old
    // ones are freed. The source is given as its second page, and still all three pages are
    // copied.
    CopyPtrMultipage(store, client, source->Next, destination, 231, '1'); // 231 shares 71's list
    EXPECT_EQ(Marks(destination), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(HeadNamed("Fed0711"), destination);
}

TEST_F(PageStoreTest, CopyIntoAFormWithoutAListInThatReturnKeepsNoPages) {
    TypFormsPtr source = AddPages(72, '1', 2);
    TypFormsPtr destination = nullptr;
    CopyPtrMultipage(store, client, source, destination, 29, '1');
    EXPECT_EQ(destination, nullptr);
    EXPECT_EQ(Marks(HeadNamed("Fed0721")).size(), 2U);
}

TEST_F(PageStoreTest, DetruitFreesTheWholeListFromAnyPageAndClearsTheHead) {
    TypFormsPtr first = AddPages(231, '1', 3);
    TypFormsPtr middle = first->Next;
    // The cursor stands on the first page while the call below gets the middle one, so the store
    // has to recognise a cursor on a page other than the one it was handed.
    store.PtrMultiPage = first;
    DetruitPtrMultipage(store, client, middle, 71, '1');
    EXPECT_EQ(middle, nullptr);
    EXPECT_EQ(HeadNamed("Fed0711"), nullptr);
    EXPECT_EQ(GetPtrMultiPage(store, client, 241, '1', false), nullptr);
    EXPECT_EQ(store.PtrMultiPage, nullptr); // a cursor into the freed list does not dangle
}

TEST_F(PageStoreTest, DetruitOnNothingClearsTheHeadOfTheForm) {
    AddPages(71, '1', 2);
    AddPages(72, '1', 2);
    TypFormsPtr none = nullptr;
    // With a null pointer the list is found through the form's head, and the list of form 72 is
    // left alone.
    DetruitPtrMultipage(store, client, none, 71, '1');
    EXPECT_EQ(HeadNamed("Fed0711"), nullptr);
    EXPECT_NE(HeadNamed("Fed0721"), nullptr);
}

TEST_F(PageStoreTest, DetruitHandedAnotherFormsListLeavesNoHeadOnFreedPages) {
    TypFormsPtr other = AddPages(72, '1', 2);
    AddPages(71, '1', 2);
    // The pointer belongs to form 72 while the call names form 71. The head of the list that is
    // freed and the head of the named form must both end up null.
    DetruitPtrMultipage(store, client, other, 71, '1');
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(HeadNamed("Fed0711"), nullptr);
    EXPECT_EQ(HeadNamed("Fed0721"), nullptr); // its pages are gone: the head does not dangle
}

TEST_F(PageStoreTest, DetruitActsOnTheCurrentPersonsHead) {
    client.SetPerson(2);
    TypFormsPtr spouse = AddPages(71, '3', 2);
    client.SetPerson(1);
    AddPages(71, '3', 1);
    // The person is set back to 2 before the call, because the current person decides which head
    // is cleared; the taxpayer's list must remain.
    client.SetPerson(2);
    DetruitPtrMultipage(store, client, spouse, 71, '3');
    EXPECT_EQ(HeadNamed("Qc0712"), nullptr);
    EXPECT_NE(HeadNamed("Qc0711"), nullptr);
}

TEST_F(PageStoreTest, DetruitToutFreesSharedListsOnceAndRestoresTheSelection) {
    AddPages(71, '1', 2);
    AddPages(231, '1', 1); // the same list as form 71
    AddPages(236, '3', 2); // one list for both returns and both persons
    AddPages(43, '3', 1);
    AddPages(7, '1', 1);
    client.SetPerson(2);
    AddPages(71, '1', 1);
    AddPages(43, '3', 1); // the couple's list again
    AddPages(230, '3', 1);
    client.TypDeclar = '3';
    client.SP = 7; // left inconsistent on purpose
    store.PtrMultiPage = HeadNamed("Fed0711");

    // Going through forms, returns and persons meets a shared list more than once, so its head
    // must be cleared when it is first freed or the same pages would be freed again.
    DetruitToutPtrMultipage(store, client);

    EXPECT_TRUE(AllHeadsNull());
    EXPECT_EQ(store.PtrMultiPage, nullptr);
    EXPECT_EQ(client.TypDeclar, '3');
    EXPECT_EQ(client.CJ, 2);
    // SP is not put back to 7 but set to the person other than CJ, here 1.
    EXPECT_EQ(client.SP, 1);
    for (const std::uint8_t form : {71, 231, 236, 43, 7, 230}) {
        EXPECT_EQ(GetPtrMultiPage(store, client, form, '1', false), nullptr);
        EXPECT_EQ(GetPtrMultiPage(store, client, form, '3', false), nullptr);
    }
}

TEST_F(PageStoreTest, LoneListsAppendAndFreeOutsideTheStore) {
    TypFormsPtr lone = AppendPage(nullptr);
    lone->Page.N[1] = Real48::FromDouble(1);
    // AppendPage returns the new page, unlike GetPtrMultiPage, which returns the first.
    TypFormsPtr second = AppendPage(lone);
    second->Page.N[1] = Real48::FromDouble(2);
    // The call is given the first page, yet the new one goes after the second, so the marks read
    // 1, 2, 3.
    AppendPage(lone)->Page.N[1] = Real48::FromDouble(3);
    EXPECT_EQ(Marks(second), (std::vector<double>{1, 2, 3}));
    ExpectWellFormed(lone);
    EXPECT_TRUE(AllHeadsNull());
    // Frees the whole list from its second page and nulls only the variable passed in; lone still
    // holds the old address and must not be used after this.
    FreePageList(second);
    EXPECT_EQ(second, nullptr);
}

TEST_F(PageStoreTest, TheStoreFreesItsListsWhenItGoes) {
    // Run under the leak checker: nothing may remain after the store is gone.
    auto scoped = std::make_unique<PageStore>();
    for (const std::uint8_t form : {6, 71, 236, 43, 29}) {
        GetPtrMultiPage(*scoped, client, form, '3', true);
        GetPtrMultiPage(*scoped, client, form, '3', true);
    }
    EXPECT_EQ(NbPageOfMultipage(scoped->Head(*FindHead("Qc0711"))), 2);
    scoped.reset();
}

} // namespace
} // namespace qv97::multipage
