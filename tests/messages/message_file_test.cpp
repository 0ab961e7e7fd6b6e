/** @file message_file_test.cpp Tests of reading numbered messages and of the boxes, sounds and
 * answers each kind of message gives. */
#include "messages/message_file.h"
#include "platform/files.h"
#include "reporting_fixture.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace qv97::messages {
namespace {

using platform::mb::kIdCancel;
using platform::mb::kIdNo;
using platform::mb::kIdOk;
using platform::mb::kIdYes;

// Writes small message files, lets FicMessage read a message by its number and checks what reaches
// the person: box, caption, sound, window text and reply. Show makes the round trip for one
// message, and OnlyBox gives the box it left in the scripted `ui`. One string serves both ways: it
// goes in as the text for "~" and comes back holding the reply, or unchanged when there is none.
// The later tests call ExtractMessage directly, for the text before it is split into text and
// caption, and cover the reopening of the file and the reads that end in FatalRuntimeError.
class MessageTest : public ReportingTest {
protected:
    /// Message 1 of a file holding only it, shown with `insert` as the text for "~".
    std::string Show(std::uint8_t type, std::string french, std::string english,
                     std::string insert = {}) {
        WriteMessages({{1, type, std::move(french), std::move(english)}});
        // `insert` is passed by reference and overwritten with the reply, which is why Show
        // returns it.
        FicMessage.Message(r, 1, insert);
        return insert;
    }
    const platform::ScriptedUserInterface::Box& OnlyBox() {
        // ASSERT_EQ cannot be used in a function that returns a value. With no box at all, `at`
        // then throws instead of reading outside the vector.
        EXPECT_EQ(ui->boxes.size(), 1U);
        return ui->boxes.at(0);
    }
};

// Blanks and tabs around the inserted text are dropped, while the second "~" stays in the text as
// an ordinary character.
TEST_F(MessageTest, InsertionReplacesTheFirstTildeTrimmed) {
    Show(0, "", "File ~ is damaged (~)", " \t CLIENT.DAT  ");
    EXPECT_EQ(OnlyBox().text, "File CLIENT.DAT is damaged (~)");
}

TEST_F(MessageTest, OnlyTheFirst80CharactersOfTheInsertionCount) {
    Show(0, "", "~", std::string(80, 'a') + std::string(20, 'b'));
    EXPECT_EQ(OnlyBox().text, std::string(80, 'a'));
}

TEST_F(MessageTest, TextAfterTheSeparatorIsTheTrimmedCaption) {
    // "{159}" in the source text becomes the separator byte 159 in the file. What stands before it
    // is the box text, and the rest, without its outer blanks, is the caption.
    Show(5, "", "Replace the file ?{159}  Confirmation  ");
    EXPECT_EQ(OnlyBox().text, "Replace the file ?");
    EXPECT_EQ(OnlyBox().caption, "Confirmation");
}

TEST_F(MessageTest, CaptionIsCutTo40) {
    Show(0, "", "Text{159}" + std::string(50, 'c'));
    EXPECT_EQ(OnlyBox().caption, std::string(40, 'c'));
}

TEST_F(MessageTest, TheFirstCaretOnlyIsRemoved) {
    Show(0, "", "Up^and^down");
    EXPECT_EQ(OnlyBox().text, "Upand^down");
}

TEST_F(MessageTest, LanguageChoosesTextAndProductCaption) {
    struct Case {
        char language;
        std::string french;
        std::string english;
        std::string text;
        std::string caption;
    };
    // The last case differs from ErrorMessage, which falls back on English: here a missing French
    // text stays empty, and the caption is still the French one.
    const Case cases[] = {
        {'F',
         "Donn\xE9"
         "es sauv\xE9"
         "es",
         "Data saved",
         "Donn\xE9"
         "es sauv\xE9"
         "es",
         "Vardonne"},
        {'A',
         "Donn\xE9"
         "es sauv\xE9"
         "es",
         "Data saved", "Data saved", "Tavrel"},
        {'F', "", "English only", "", "Vardonne"}, // an empty text shows an empty box
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        r.Language = c.language;
        ui->boxes.clear();
        Show(0, c.french, c.english);
        EXPECT_EQ(OnlyBox().text, c.text);
        EXPECT_EQ(OnlyBox().caption, c.caption);
    }
}

TEST_F(MessageTest, EveryErrorTypeHasItsBoxSoundAndReply) {
    struct Case {
        std::uint8_t type;
        int answer;
        unsigned style;
        std::vector<unsigned> beeps;
        std::string reply;
    };
    const std::vector<unsigned> exclamation{platform::beep::kExclamation};
    const std::vector<unsigned> question{platform::beep::kQuestion};
    // Types 5 and 9 share a style and differ in the sound; types 7 and 8 share both. Where a type
    // can be answered in several ways, a row per answer checks the reply, so Cancel gives "Esc"
    // and No gives "N".
    const Case cases[] = {
        {0, kIdOk, 0x2030, exclamation, "O"},
        {2, kIdOk, 0x2030, exclamation, "O"},
        {3, kIdOk, 0x2030, exclamation, "O"},
        {4, kIdOk, 0x2030, exclamation, "O"},
        {5, kIdYes, 0x2024, {}, "Y"},
        {5, kIdNo, 0x2024, {}, "N"},
        {6, kIdOk, 0x2031, {}, "O"},
        {6, kIdCancel, 0x2031, {}, "Esc"},
        {7, kIdYes, 0x2023, {}, "Y"},
        {7, kIdCancel, 0x2023, {}, "Esc"},
        {8, kIdNo, 0x2023, {}, "N"},
        {9, kIdYes, 0x2024, question, "Y"},
        {9, kIdNo, 0x2024, question, "N"},
        {7, 0, 0x2023, {}, "keep"}, // the box could not be shown: the buffer stays
    };
    r.MainWindow = 5; // the boxes of messages have no owner all the same
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.type) << " answered " << c.answer);
        ui->boxes.clear();
        ui->beeps.clear();
        // One scripted answer for the one box of this case; 0 plays a box that could not be shown.
        ui->answers = {c.answer};
        EXPECT_EQ(Show(c.type, "", "Question", "keep"), c.reply);
        EXPECT_EQ(OnlyBox().style, c.style);
        EXPECT_EQ(OnlyBox().owner, 0);
        EXPECT_EQ(ui->beeps, c.beeps);
        EXPECT_TRUE(ui->windowTexts.empty());
    }
}

// Nobody answers a window text, so the inserted text comes back unchanged. The blanks around the
// whole message are trimmed as well.
TEST_F(MessageTest, TypeOneSetsTheMainWindowTextAndShowsNoBox) {
    r.MainWindow = 3;
    EXPECT_EQ(Show(1, "", "  Converting ~  ", "client 42"), "client 42");
    EXPECT_EQ(ui->windowTexts, std::vector<std::string>{"Converting client 42"});
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_TRUE(ui->beeps.empty());
}

TEST_F(MessageTest, TypesFromTenOnShowNothing) {
    for (std::uint8_t type : {10, 11, 255}) {
        EXPECT_EQ(Show(type, "", "Hidden", "keep"), "keep");
    }
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_TRUE(ui->beeps.empty());
    EXPECT_TRUE(ui->windowTexts.empty());
}

// Message needs the restoring because the extraction underneath puts the message file's name in
// `CurrentFile`. The long value shows that it comes back uncut.
TEST_F(MessageTest, CurrentFileIsGivenBackItsValue) {
    const std::string current(255, 'k');
    r.CurrentFile = current;
    Show(0, "", "Notice");
    EXPECT_EQ(r.CurrentFile, current);
}

TEST_F(MessageTest, ExtractConvertsFromOemAndNamesTheMessageFile) {
    // A file written by hand: OEM 850 "é" is 0x82, and byte 159 separates the caption.
    TypErrorRecord record;
    record.ErrorType = 6;
    record.EnglishMessage.Assign("Caf\x82 ~ \x9F T\x82l\x82");
    // The file is nothing but records laid end to end, so the bytes of a single record make a file
    // with message 1.
    std::vector<std::uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    WriteFile(bytes);

    std::string text = "  au lait ";
    std::uint8_t type = 0;
    FicMessage.ExtractMessage(r, 1, text, &type);
    // 0x82 becomes 0xE9, but 0x9F must pass through unconverted or the caption could no longer be
    // split off. ExtractMessage leaves the separator in the text.
    EXPECT_EQ(text, "Caf\xE9 au lait \x9F T\xE9l\xE9");
    EXPECT_EQ(type, 6);
    // Unlike Message, ExtractMessage leaves `CurrentFile` on the message file. The name is in
    // capitals although the file on the disk has small letters.
    EXPECT_EQ(r.CurrentFile, r.ProgPath + "FJ7TEMSG.IFX");

    text = std::string(300, 'i'); // Message passes at most 80, ExtractMessage takes any
    // The type may be left out by passing null. The inserted 300 characters push the text over
    // kMaxMessage, where it is cut.
    FicMessage.ExtractMessage(r, 1, text, nullptr);
    EXPECT_EQ(text.size(), kMaxMessage);
}

TEST_F(MessageTest, TheCallersPendingStatusIsKept) {
    WriteMessages({{1, 0, "", "Notice"}});
    // Set before the message is shown: reading the message file goes through the same services and
    // must neither trip over this status nor clear it.
    sys.files.SetPending(platform::status::kDiskFull);
    std::string reply;
    FicMessage.Message(r, 1, reply);
    EXPECT_EQ(reply, "O");
    EXPECT_EQ(sys.files.Pending(), platform::status::kDiskFull);
}

TEST_F(MessageTest, AMessageFileChangedWhileABoxWaitedIsReadAsItIsNow) {
#ifdef _WIN32
    GTEST_SKIP() << "on Windows an open file cannot be removed and made anew under its name";
#endif
    const auto extract = [&](std::int16_t number) {
        std::string text;
        FicMessage.ExtractMessage(r, number, text, nullptr);
        return text;
    };
    // Called for its effect alone: asking for the waiting interface is what makes the next read
    // look at the file anew.
    const auto wait = [&] { (void)WaitingUi(r); }; // a box that waits for the person
    WriteMessages({{1, 0, "", "One"}});
    EXPECT_EQ(extract(1), "One");
    // Nothing changes the file while a run goes on unattended: the file opened serves.
    std::filesystem::remove(dir + "/fj7temsg.ifx");
    // On the Linux side an open file stays readable after its name is removed, so the next read
    // still gives "One" although "Uno" now has the name.
    WriteMessages({{1, 0, "", "Uno"}});
    EXPECT_EQ(extract(1), "One");
    // Replaced by another file while a box waited...
    wait();
    EXPECT_EQ(extract(1), "Uno");
    // ...or written again in place, longer.
    WriteMessages({{1, 0, "", "Eins"}, {2, 0, "", "Zwei"}});
    wait();
    // Message 2 exists in the rewritten file alone, so finding it proves that the new contents are
    // read.
    EXPECT_EQ(extract(2), "Zwei");
    // A read that fails lets the file go; the next one opens it again.
    EXPECT_THROW(extract(3), FatalRuntimeError);
    // There is no wait() before the next read, so "Ichi" can come only from the failed read having
    // let the old file go.
    std::filesystem::remove(dir + "/fj7temsg.ifx");
    WriteMessages({{1, 0, "", "Ichi"}});
    EXPECT_EQ(extract(1), "Ichi");
}

TEST_F(MessageTest, UnreadableMessagesEndTheProgramAndShowNothing) {
    struct Case {
        const char* what;
        bool writeFile;
        std::int16_t number;
        std::uint16_t code;
    };
    const Case cases[] = {
        {"missing file", false, 1, platform::status::kFileNotFound},
        {"number 0", true, 0, platform::status::kDiskRead},
        {"negative number", true, -3, platform::status::kDiskRead},
        {"past the last record", true, 3, platform::status::kDiskRead},
        {"in the cut-off last record", true, 2, platform::status::kDiskRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removed in each round, so the case without a file finds none left by the fixture.
        std::filesystem::remove(dir + "/fj7temsg.ifx");
        if (c.writeFile) {
            // A message's number is its place in the file, so giving message 2 alone still makes
            // two records. With the last byte gone, number 2 starts inside the file but cannot be
            // read whole, and number 3 lies past the end.
            std::vector<std::uint8_t> bytes = BuildMessageFile({{2, 0, "", "Two"}}, sys.codepage);
            bytes.resize(bytes.size() - 1); // record 2 is cut short
            WriteFile(bytes);
        }
        r.CurrentFile = "client.7";
        std::string reply = "keep";
        try {
            FicMessage.Message(r, c.number, reply);
            // Reports the failure without throwing, so the checks after the try block still run.
            ADD_FAILURE() << "no FatalRuntimeError";
        } catch (const FatalRuntimeError& e) {
            EXPECT_EQ(e.code, c.code);
            EXPECT_EQ(e.messageNumber, c.number);
            // Either spelling is accepted: the name asked for is in capitals, the one on the disk
            // in small letters.
            EXPECT_TRUE(e.file.ends_with("FJ7TEMSG.IFX") || e.file.ends_with("fj7temsg.ifx"))
                << e.file;
        }
        // A failed read leaves the caller's reply and `CurrentFile` as they were and no status
        // pending; the exception alone carries the error.
        EXPECT_EQ(reply, "keep");
        EXPECT_EQ(r.CurrentFile, "client.7");
        EXPECT_EQ(sys.files.Pending(), 0);
    }
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_TRUE(ui->beeps.empty());
}

TEST_F(MessageTest, ReportFatalNamesTheErrorAndTheFile) {
    // Built by hand from code, file and message number, so no such file has to exist.
    const FatalRuntimeError error(2, "/opt/suite/FJ7TEMSG.IFX", 32);
    // The capture lasts until GetCapturedStderr, so ReportFatal has to run between the two calls.
    testing::internal::CaptureStderr();
    ReportFatal(error, r);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find(": runtime error 2: cannot read message 32 from message file "
                           "/opt/suite/FJ7TEMSG.IFX (Files not found !)"),
              std::string::npos)
        << printed;
    // Not a console run: the person sees it in a box too.
    ASSERT_EQ(ui->boxes.size(), 1U);
    EXPECT_NE(ui->boxes[0].text.find("/opt/suite/FJ7TEMSG.IFX"), std::string::npos);
    // The mask picks the icon out of the style, so the other style bits are left open.
    EXPECT_EQ(ui->boxes[0].style & platform::mb::kIconMask, platform::mb::kIconStop);
}

} // namespace
} // namespace qv97::messages
