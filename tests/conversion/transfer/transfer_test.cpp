/** @file transfer_test.cpp The generic transfer of one person: every table row copied, the form
 * marks, the fields that never mark their form, form 77 and field 6. */
#include "conversion/transfer/tab_alpha_t1.h"
#include "conversion/transfer/tab_num_t1.h"
#include "conversion/transfer/tab_num_tp1.h"
#include "conversion/transfer/transfer.h"
#include "support/real.h"

#include <gtest/gtest.h>
#include <string>

namespace qv97::conversion {
namespace {

using test::R;

class TransferTest : public ::testing::Test {
protected:
    void SetUp() override {
        c.AllocateTables();
        ctx.N2 = std::make_unique<TableNumerique>();
        ctx.A2 = std::make_unique<TableAlpha>();
        // This year's model holds values of its own in every field, for both persons.
        for (int p = 1; p <= kPersons; ++p) {
            for (auto& v : (*ctx.N2)[p].items) {
                v = kModel;
            }
            for (auto& t : (*ctx.A2)[p].items) {
                t.Assign("model");
            }
        }
        Select('1', 1);
    }
    void Select(char declaration, std::uint8_t person) {
        c.SelectDeclaration(declaration);
        c.SetPerson(person);
    }
    bool Flag(int form, int person = 1) const { return (*c.TabInput)[person][form]; }

    const Real48 kModel = R(777);
    ConversionContext ctx{std::make_unique<platform::ScriptedUserInterface>()};
    ClientModel& c = ctx.client;
};

TEST_F(TransferTest, EveryNumericRowCopiesLastYearsValueAndMarksItsForm) {
    for (const TypPair& row : TabNumT1) {
        if (!IsMarker(row)) {
            (*c.N)[1][row[TabLastYear]] = R(row[TabLastYear] + 0.25);
        }
    }
    TransfertDataNumT1(ctx);
    for (const TypPair& row : TabNumT1) {
        if (IsMarker(row)) {
            // Form 77 keeps its mark only for field 218 at 1; here it holds 218.25.
            EXPECT_EQ(Flag(row[TabCurrentYear]), row[TabCurrentYear] != 77)
                << "form " << row[TabCurrentYear];
        } else {
            EXPECT_EQ((*ctx.N2)[1][row[TabCurrentYear]].ToDouble(), row[TabLastYear] + 0.25)
                << row[TabLastYear] << " -> " << row[TabCurrentYear];
        }
    }
    EXPECT_EQ((*ctx.N2)[1][6], R(1));
    // A field no row names keeps the model's value; the spouse is not touched.
    EXPECT_EQ((*ctx.N2)[1][7], kModel);
    EXPECT_EQ((*ctx.N2)[2][1560], kModel);
    EXPECT_FALSE(Flag(15, 2));
}

TEST_F(TransferTest, ZerosAndEmptyTextsReplaceTheModelWithoutMarking) {
    (*c.TabInput)[1][29] = true; // a mark already there is never taken back
    TransfertDataNumT1(ctx);
    TransfertDataAlphaT1(ctx);
    for (const TypPair& row : TabNumT1) {
        if (!IsMarker(row)) {
            EXPECT_TRUE((*ctx.N2)[1][row[TabCurrentYear]].IsZero()) << row[TabCurrentYear];
        }
    }
    for (const TypPair& row : TabAlphaT1) {
        if (!IsMarker(row)) {
            EXPECT_TRUE((*ctx.A2)[1][row[TabCurrentYear]].empty()) << row[TabCurrentYear];
        }
    }
    for (int form = 1; form <= kFormNumbers; ++form) {
        EXPECT_EQ(Flag(form), form == 29) << form;
    }
    EXPECT_EQ((*ctx.N2)[1][6], R(1)); // every converted person
}

/// One value of last year alone in a zero client, and the form it marks or not.
struct MarkCase {
    int lastYearField;
    double value;
    int form;
    bool marked;
};

TEST_F(TransferTest, WhichValuesMarkTheirForm) {
    static constexpr MarkCase kCases[] = {
        {508, 5, 29, false},    {2186, 5, 29, true},      {385, 1, 41, false},
        {2844, 1, 41, true},    {1168, 9, 69, false},     {1179, 9, 69, true},
        {4107, 3, 119, false},  {4108, 3, 119, false},    {4110, 3, 119, false},
        {4111, 3, 119, false},  {4112, 3, 119, false},    {4094, 3, 119, true},
        {218, 1, 77, true},     {218, 2, 77, false},      {218, 0.5, 77, false},
        {2823, -0.01, 1, true}, {2455, 1e-10, 188, true},
    };
    for (const MarkCase& k : kCases) {
        SCOPED_TRACE("field " + std::to_string(k.lastYearField) + " = " + std::to_string(k.value));
        c.AllocateTables();
        Select('1', 1);
        (*c.N)[1][k.lastYearField] = R(k.value);
        TransfertDataNumT1(ctx);
        EXPECT_EQ(Flag(k.form), k.marked);
        int marks = 0;
        for (int form = 1; form <= kFormNumbers; ++form) {
            marks += Flag(form) ? 1 : 0;
        }
        EXPECT_EQ(marks, k.marked ? 1 : 0);
    }
}

TEST_F(TransferTest, Form77IsClearedEvenWhenMarkedBefore) {
    (*c.TabInput)[1][77] = true;
    (*c.N)[1][218] = R(2);
    TransfertDataNumT1(ctx);
    EXPECT_FALSE(Flag(77));
    EXPECT_EQ((*ctx.N2)[1][218], R(2));
}

TEST_F(TransferTest, TextsAreCopiedWholeAndMarkTheirForm) {
    const std::string full(32, 'X');
    (*c.A)[1][448].Assign(full); // form 101: 448 -> 3
    (*c.A)[1][593].Assign("Montr\xE9"
                          "al"); // form 76: 593 -> 449
    // The last numeric group carries a value; the text pass starts afresh, so the empty texts of
    // form 25 (the first text group) do not mark it.
    (*c.N)[1][2455] = R(1);
    TransfertDataNumT1(ctx);
    TransfertDataAlphaT1(ctx);
    EXPECT_EQ((*ctx.A2)[1][3].view(), full);
    EXPECT_EQ((*ctx.A2)[1][449].view(), "Montr\xE9"
                                        "al");
    EXPECT_TRUE((*ctx.A2)[1][448].view() == "model"); // no row writes there
    EXPECT_TRUE(Flag(101));
    EXPECT_TRUE(Flag(76));
    EXPECT_TRUE(Flag(188));
    EXPECT_FALSE(Flag(25));
    EXPECT_FALSE(Flag(65));
}

TEST_F(TransferTest, QuebecValuesMarkTheQuebecFlagsOfTheSpouse) {
    Select('3', 2);
    (*c.N)[2][3166] = R(40);
    (*c.N)[1][3156] = R(99); // the taxpayer is not this call's person
    TransfertDataNumTP1(ctx);
    EXPECT_EQ((*ctx.N2)[2][3161], R(40));
    EXPECT_TRUE((*ctx.N2)[2][3156].IsZero());
    EXPECT_TRUE((*ctx.N2)[2][3164].IsZero());
    EXPECT_EQ((*ctx.N2)[1][3156], kModel);
    EXPECT_TRUE((*c.TabInputTp1)[2][119]);
    EXPECT_FALSE((*c.TabInputTp1)[1][119]);
    EXPECT_FALSE((*c.TabInput)[2][119]);
    EXPECT_EQ((*ctx.N2)[2][6], kModel); // field 6 is the federal rule only
}

} // namespace
} // namespace qv97::conversion
