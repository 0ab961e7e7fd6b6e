/** @file error_reporting_test.cpp Tests of the status texts and of the error box of a file. */
#include "messages/error_reporting.h"
#include "messages/error_texts.h"
#include "platform/files.h"
#include "reporting_fixture.h"

#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace qv97::messages {
namespace {

// Checks the texts for status codes, the limits of the message box and the file warnings,
// comparing results byte for byte in the Windows code page. ErrorMessage and AnsiUpperCase are
// called directly; the window and warning tests run on ReportingTest, whose scripted `ui` keeps
// the boxes in `boxes` for inspection. A failed operation leaves its status pending in
// `sys.files`; CheckFileWarning takes it from there, shows the box and hands the code back.
// DisplayWarningWindow gets the code as an argument instead, so its tests need no failing file.
TEST(ErrorMessage, EdgeCasesOfLanguageAndCode) {
    struct Case {
        std::uint16_t code;
        char language;
        std::string expected;
    };
    const Case cases[] = {
        {6, 'F', "Invalid file handle !"}, // no French text: English for French users too
        {6, 'A', "Invalid file handle !"},
        {100, 'F', "Erreur de lecture "}, // trailing blank, no "!"
        {100, 'A', "Disk read error !"},
        {0, 'F', ""},
        {0, 'A', ""},
        {999, 'F', "Quill runtime error 999"},
        {999, 'A', "Quill runtime error 999"},
        {1, 'A', "Quill runtime error 1"},
        {65535, 'F', "Quill runtime error 65535"},
        {5, 'F', "Acc\xE8s refus\xE9 !"},
        {5, 'f', "File access denied !"}, // only a capital F is French
        {207, 'A', "Invalid floating point operation !"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code << " " << c.language);
        EXPECT_EQ(ErrorMessage(c.code, c.language), c.expected);
    }
}

// The map is the full list of French texts: a code with a French text in the table but no row here
// fails the test. Some literals are split because a hex escape swallows the hex digits after it:
// in "\xE9" "criture" the c would otherwise become part of the escape.
TEST(ErrorMessage, EveryFrenchTextAndNoOther) {
    // clang-format off
    const std::map<std::uint16_t, std::string> french = {
        {2, "Fichiers introuvables !"},          {3, "Chemin introuvable (n'existe pas) !"},
        {4, "Trop de fichiers ouverts !"},       {5, "Acc\xE8s refus\xE9 !"},
        {15, "Num\xE9ro d'unit\xE9 invalide !"}, {16, "Ne peut effacer le r\xE9pertoire courant !"},
        {100, "Erreur de lecture "},             {101, "Disque plein !"},
        {102, "Fichier non assign\xE9 !"},       {103, "Fichier pas ouvert !"},
        {104, "Fichier pas ouvert en lecture !"}, {105, "Fichier pas ouvert en \xE9" "criture !"},
        {106, "Format num\xE9rique invalide !"},  {150, "Disque prot\xE9g\xE9 en \xE9" "criture !"},
        {151, "Unit\xE9 inconnue !"},             {152, "Unit\xE9 de disque pas pr\xEAte !"},
        {153, "Commande inconnue !"},             {154, "Erreur CRC aux donn\xE9" "es !"},
        {159, "Imprimante sans papier !"},        {200, "Division par z\xE9ro !"},
        {203, "M\xE9moire insuffisante !"},
        {163, "Ce n'est pas un fichier ordinaire (tube ou p\xE9riph\xE9rique) !"},
    };
    // clang-format on
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        // The loop counts in `unsigned` because a 16-bit counter would wrap from 65535 to 0 and
        // the loop would not end.
        const auto status = static_cast<std::uint16_t>(code);
        const auto it = french.find(status);
        const std::string english = ErrorMessage(status, 'A');
        // A code outside the map must give the same text for both languages. Code 6, for instance,
        // gives "Invalid file handle !" for 'F' as well.
        EXPECT_EQ(ErrorMessage(status, 'F'), it != french.end() ? it->second : english) << code;
        // Code 0 alone has an empty text; an unknown code such as 999 still gets the numbered
        // fallback.
        EXPECT_EQ(english.empty(), code == 0) << code;
    }
    // Every row of the table has an English text ending in " !", the code 0 apart.
    for (const ErrorText& row : ErrorTexts()) {
        if (row.code != 0) {
            EXPECT_TRUE(row.english.ends_with(" !")) << row.code;
        }
    }
}

using MessageWindowTest = ReportingTest;

// The boxes pile up in `ui->boxes` through the test, so the four calls are checked at indexes 0 to
// 3.
TEST_F(MessageWindowTest, EmptyLinesAddNothingAndLimitsCut) {
    MessageWindow(*ui, 4, "Header", "One", "", "Three", "");
    ASSERT_EQ(ui->boxes.size(), 1U);
    EXPECT_EQ(ui->boxes[0].owner, 4);
    EXPECT_EQ(ui->boxes[0].caption, "Header");
    EXPECT_EQ(ui->boxes[0].text, "One\r\nThree");
    EXPECT_EQ(ui->boxes[0].style, platform::mb::kOk);

    const std::string long100(100, 'x');
    MessageWindow(*ui, 0, long100, "a", long100, long100, long100);
    EXPECT_EQ(ui->boxes[1].caption, std::string(80, 'x'));
    // "a" and three 80-character lines: 1 + 3 * 82 = 247 characters, within 255.
    EXPECT_EQ(ui->boxes[1].text, "a\r\n" + std::string(80, 'x') + "\r\n" + std::string(80, 'x') +
                                     "\r\n" + std::string(80, 'x'));

    // The first line is not held to 80 characters like the others; the limit of 255 on the whole
    // text cuts it, and "z" is lost.
    MessageWindow(*ui, 0, "H", std::string(300, 'y'), "z");
    EXPECT_EQ(ui->boxes[2].text, std::string(255, 'y'));
    // A cut inside a line break does not leave half of it.
    MessageWindow(*ui, 0, "H", std::string(254, 'y'), "z");
    // The full text would be 254 + 2 + 1 = 257 characters. Cutting at 255 would keep the "\r"
    // without its "\n", so the text ends at 254.
    EXPECT_EQ(ui->boxes[3].text, std::string(254, 'y'));
}

using DisplayWarningWindowTest = ReportingTest;

/// Boxes that wait while another program changes the disk.
class BusyDiskUserInterface : public platform::ScriptedUserInterface {
public:
    // Must be set before a box is shown: calling an empty std::function throws.
    std::function<void()> whileWaiting;
    int MessageBox(platform::WindowHandle owner, std::string_view text, std::string_view caption,
                   unsigned style) override {
        // Runs before the base class records and answers the box, so the change is on the disk by
        // the time the caller gets its answer.
        whileWaiting();
        return ScriptedUserInterface::MessageBox(owner, text, caption, style);
    }
};

TEST_F(DisplayWarningWindowTest, WhatChangesOnTheDiskWhileTheBoxWaitsIsSeenAfterIt) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows keeps no listing between two looks: nothing to see again";
#endif
    const std::string tmp = dir + "/tmp";
    ASSERT_TRUE(std::filesystem::create_directory(tmp));
    auto busy = std::make_unique<BusyDiskUserInterface>();
    // The temporary stream is closed at the end of its statement, so the note is complete before
    // the directory's time is set. The order matters: creating the file updates that time and
    // would undo an earlier setting.
    busy->whileWaiting = [&] {
        std::ofstream(tmp + "/NEW.NOT") << "a note";
        // The directory's time set apart from the look before the box, whatever the clock's
        // resolution.
        std::filesystem::last_write_time(tmp, std::filesystem::file_time_type::clock::now() -
                                                  std::chrono::hours(24 * 365 * 20));
    };
    // This destroys the fixture's scripted interface, so `ui` must not be used in the rest of the
    // test.
    sys.ui = std::move(busy);
    // The operation stays open over both looks, so the change seen by the second one cannot be due
    // to its end.
    const platform::FileServices::Operation operation(sys.files);
    // This look comes before the note exists, so an answer remembered from it would make the last
    // check fail. The names differ in case as well: NEW.NOT is created and new.not is asked for.
    EXPECT_FALSE(sys.files.Exists(tmp + "/new.not"));
    DisplayWarningWindow(r, "a.dat", 5);
    EXPECT_TRUE(sys.files.Exists(tmp + "/new.not"));
}

TEST_F(DisplayWarningWindowTest, CaptionLinesAndCapitalisedNameInEachLanguage) {
    struct Case {
        char language;
        std::string fileName;
        std::uint16_t result;
        std::string caption;
        std::string text;
    };
    // Code 12 has no French text, so an English line stands above a French one. In the last case
    // "On file " takes 8 of the line's 80 characters, which leaves 72 of the 200 letters.
    const Case cases[] = {
        {'A', "c:\\data\\a.txt", 5, "Error", "File access denied !\r\nOn file C:\\DATA\\A.TXT"},
        {'F',
         "/tmp/donn\xE9"
         "es/\xE9t\xE9.prm",
         2, "Erreur",
         "Fichiers introuvables !\r\nAvec le fichier /TMP/DONN\xC9"
         "ES/\xC9T\xC9.PRM"},
        {'F', "a.dat", 12, "Erreur", "Invalid file access code !\r\nAvec le fichier A.DAT"},
        {'A', std::string(200, 'n'), 999, "Error",
         "Quill runtime error 999\r\nOn file " + std::string(72, 'N')},
    };
    r.MainWindow = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        r.Language = c.language;
        // Emptied for each case so that index 0 is the box of the case at hand.
        ui->boxes.clear();
        DisplayWarningWindow(r, c.fileName, c.result);
        ASSERT_EQ(ui->boxes.size(), 1U);
        EXPECT_EQ(ui->boxes[0].owner, 9);
        EXPECT_EQ(ui->boxes[0].caption, c.caption);
        EXPECT_EQ(ui->boxes[0].text, c.text);
        EXPECT_EQ(ui->boxes[0].style, platform::mb::kOk);
    }
}

using CheckFileWarningTest = ReportingTest;

TEST_F(CheckFileWarningTest, SuccessShowsNothing) {
    std::ofstream(dir + "/present.dat") << "x";
    platform::BinaryFile file(sys.files, 1);
    file.Assign(dir + "/present.dat");
    file.Reset();
    // Starts at a value other than 0, so the check below proves that success is written to
    // `result` too.
    std::uint16_t result = 77;
    CheckFileWarning(r, file, result, false);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(ui->boxes.empty());
    file.Close();
}

TEST_F(CheckFileWarningTest, FailureIsShownWithTheAssignedNameAndHandedBack) {
    platform::BinaryFile file(sys.files, 1);
    file.Assign(dir + "/missing.dat");
    // Opening the absent file does not throw; the failure waits as a pending status for
    // CheckFileWarning.
    file.Reset();
    std::uint16_t result = 0;
    CheckFileWarning(r, file, result, true);
    EXPECT_EQ(result, platform::status::kFileNotFound);
    EXPECT_EQ(sys.files.Pending(), 0) << "the status was taken";
    ASSERT_EQ(ui->boxes.size(), 1U);
    // The expected line fits in 80 characters while `dir` has at most 60: "On file " takes 8 and
    // "/MISSING.DAT" 12.
    EXPECT_EQ(ui->boxes[0].text,
              "Files not found !\r\nOn file " + AnsiUpperCase(dir) + "/MISSING.DAT");
}

TEST_F(CheckFileWarningTest, NameStopsAtANulAndAt79Characters) {
    std::uint16_t result = 0;
    sys.files.SetPending(platform::status::kDiskFull);
    // The length is given so that the view runs past the NUL: 8 characters, the NUL and "old" make
    // 12. Built from the literal alone, the view would end at the NUL and the cut would go
    // untested.
    CheckFileWarning(r, std::string_view("client.7\0old", 12), result);
    EXPECT_EQ(result, platform::status::kDiskFull);
    ASSERT_EQ(ui->boxes.size(), 1U);
    EXPECT_EQ(ui->boxes[0].text, "Disk full !\r\nOn file CLIENT.7");

    r.Language = 'F';
    sys.files.SetPending(platform::status::kDiskFull);
    CheckFileWarning(r, std::string(100, 'c'), result);
    // "Avec le fichier " and 79 letters, cut to the 80 characters of a line.
    EXPECT_EQ(ui->boxes[1].text, "Disque plein !\r\nAvec le fichier " + std::string(64, 'C'));
}

// Most of these accented letters lie 0x20 above their capitals, as E9 and C9 do, but FF goes to 9F
// and 9C to 8C. F7 is the division sign, not a letter, and must stay as it is.
TEST(AnsiUpperCase, LettersOfTheWindowsCodePage) {
    EXPECT_EQ(AnsiUpperCase("abc xyz 019 \xE0\xE9\xE8\xEA\xE7\xF4\xFB\xF7\xFF\x9C"),
              "ABC XYZ 019 \xC0\xC9\xC8\xCA\xC7\xD4\xDB\xF7\x9F\x8C");
}

} // namespace
} // namespace qv97::messages
