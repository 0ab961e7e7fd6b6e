/** @file client_record_test.cpp The record's entries and fields stay inside the record: an entry
 * number outside the body is neither read nor written, and a field outside the body has no
 * bytes. */
#include "clientstore/client_record.h"

#include <gtest/gtest.h>

namespace qv97::store {
namespace {

TEST(ClientRecord, EntriesOutsideTheBodyAreNeitherReadNorWritten) {
    FicClient rec;
    ASSERT_TRUE(rec.SetNum(kNumEntries, 7, Real48::FromDouble(7)));
    ASSERT_TRUE(rec.SetNum(1, 1, Real48::FromDouble(1)));
    const FicClient before = rec;
    for (const int k : {0, -1, kNumEntries + 1, 1000}) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(rec.SetNum(k, 99, Real48::FromDouble(99)));
        EXPECT_EQ(rec.NumPos(k), 0); // an empty entry, which ends any list
        EXPECT_TRUE(rec.NumValeur(k).IsZero());
    }
    EXPECT_EQ(rec.body, before.body);
    EXPECT_EQ(rec.NumPos(kNumEntries), 7); // entry 64 did not land on entry 63

    FicClient text;
    ASSERT_TRUE(text.SetAlp(kAlphaEntries, 14, TypAlpha("last")));
    EXPECT_FALSE(text.SetAlp(kAlphaEntries + 1, 15, TypAlpha("past")));
    EXPECT_EQ(text.AlpValeur(kAlphaEntries).str(), "last");
    EXPECT_TRUE(text.AlpValeur(kAlphaEntries + 1).empty());
}

TEST(ClientRecord, EntriesLieWhereTheFormatPutsThem) {
    // Entry k at offset 2 + 8(k-1) (numeric) or 2 + 35(k-1) (text); pos little-endian.
    FicClient num;
    ASSERT_TRUE(num.SetNum(2, -2, Real48::FromDouble(1.0)));
    EXPECT_EQ(num.body[8], 0xFE); // record offset 10
    EXPECT_EQ(num.body[9], 0xFF);
    EXPECT_EQ(num.body[10], 0x81);
    FicClient alp;
    ASSERT_TRUE(alp.SetAlp(2, 0x0102, TypAlpha("AB")));
    EXPECT_EQ(alp.body[35], 0x02); // record offset 37
    EXPECT_EQ(alp.body[36], 0x01);
    EXPECT_EQ(alp.body[37], 2);
    EXPECT_EQ(alp.body[38], 'A');
}

TEST(ClientRecord, AFieldOutsideTheBodyHasNoBytes) {
    FicClient rec;
    EXPECT_EQ(FieldBytes(rec, Field<kFirstRecordLayout>("SoftWare")).size(), 1U);
    struct Row {
        std::size_t offset;
        std::size_t width;
    };
    for (const Row row : {Row{0, 1}, Row{1, 2}, Row{500, 7}, Row{kRecordSize, 1}}) {
        EXPECT_TRUE(FieldBytes(rec, row).empty()) << row.offset << "+" << row.width;
    }
}

} // namespace
} // namespace qv97::store
