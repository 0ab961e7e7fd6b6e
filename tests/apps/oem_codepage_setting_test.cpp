/** @file oem_codepage_setting_test.cpp Every program that reads or writes the suite's texts,
 * started with a QV97_OEM_CODEPAGE it cannot use, or with another setting it reads set to a value
 * that setting cannot take: one message naming the setting, its own exit status, and nothing
 * written; with a value it can use, or a setting it does not read, the same start goes on as
 * usual. */
#include "support/file_contents.h"
#include "support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Program {
    const char* name;
    std::string command; ///< the program with its arguments, started in the test's directory
    int refusedStatus;   ///< the exit status of a setting it cannot use
    int acceptedStatus;  ///< the status of the same start with a usable code page
    const char* writes;  ///< the file the start writes when it goes on; null: none
};

std::vector<Program> Programs() {
    std::vector<Program> programs = {
        // Accepted, each goes on to the next thing it needs: the host's parameter file, which
        // is missing, or the directory of last year.
        {"qv97conv", std::string(QV97CONV_PROGRAM) + " ./ ./ ./97/ 123", 10, 2, nullptr},
        {"qv97batch", std::string(QV97BATCH_PROGRAM) + " host 96 97", 2, 1, nullptr},
        {"qv97msg", std::string(QV97MSG_PROGRAM) + " messages.txt FJ7TEMSG.IFX", 1, 0,
         "FJ7TEMSG.IFX"},
        {"qv97file", std::string(QV97FILE_PROGRAM) + " pack client.json 12345678.9J6", 2, 0,
         "12345678.9J6"},
        {"qv97_make_intrva", std::string(MAKE_INTRVA_PROGRAM) + " titles.txt IntrvA.r", 2, 0,
         "IntrvA.r"},
    };
#ifdef GUIDEHOST_PROGRAM
    programs.push_back({"guidehost",
                        "env QT_QPA_PLATFORM=offscreen " + std::string(GUIDEHOST_PROGRAM) +
                            " --screenshot panel.png",
                        2, 0, "panel.png"});
#endif
    return programs;
}

/// Starts `program` with `variable` set to `value` (QV97_UI=console besides, unless it is the
/// variable) and checks it: refused with one message that says `said` after the setting, its
/// own status and nothing written; or, with `said` null, started as usual without a word of it.
void ExpectStart(const Program& program, const std::string& variable, const std::string& value,
                 const char* said) {
    const qv97::test::TempDir temp("qv97-setting");
    const fs::path dir = temp.path();
    for (const char* sub : {"host", "96", "97"}) {
        fs::create_directory(dir / sub);
    }
    std::ofstream(dir / "messages.txt") << "[1]\nfr=Un\nen=One\n";
    std::ofstream(dir / "client.json") << "{}\n";
    std::ofstream(dir / "titles.txt") << "1 | First\n";
    const std::string ui = variable == "QV97_UI" ? "" : "QV97_UI=console ";
    const std::string command = "cd '" + dir.string() + "' && env -u XDG_RUNTIME_DIR -u DISPLAY " +
                                "-u WAYLAND_DISPLAY " + ui + variable + "='" + value + "' " +
                                program.command + " </dev/null >out 2>&1";
    const int raw = std::system(command.c_str());
    const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const std::string out = qv97::test::ReadFileText(dir / "out");
    const std::string named = variable + "=" + (value.empty() ? "\"\"" : value);
    if (said != nullptr) {
        EXPECT_EQ(status, program.refusedStatus) << out;
        EXPECT_NE(out.find(named + " " + said), std::string::npos) << out;
        if (program.writes != nullptr) {
            EXPECT_FALSE(fs::exists(dir / program.writes));
        }
        for (const char* sub : {"host", "96", "97"}) {
            EXPECT_TRUE(fs::is_empty(dir / sub)) << sub;
        }
    } else {
        EXPECT_EQ(status, program.acceptedStatus) << out;
        EXPECT_EQ(out.find(variable), std::string::npos) << out;
        if (program.writes != nullptr) {
            EXPECT_TRUE(fs::exists(dir / program.writes));
        }
    }
}

struct Setting {
    const char* value;
    const char* said; ///< what the refusal says after the setting; null: accepted
};

TEST(OemCodePageSetting, EveryProgramRefusesACodePageItCannotUseAtItsStart) {
    const Setting settings[] = {
        {"abc", "is not a code page number (1 to 65535)"},
        {"99999", "is not a code page number (1 to 65535)"},
        {"-1", "is not a code page number (1 to 65535)"},
        {"12345", "is not a code page this system can convert"},
        {"932", "is a multibyte code page"},
        {"437", nullptr},
    };
    for (const Program& program : Programs()) {
        for (const Setting& setting : settings) {
            SCOPED_TRACE(std::string(program.name) + " with QV97_OEM_CODEPAGE=" + setting.value);
            ExpectStart(program, "QV97_OEM_CODEPAGE", setting.value, setting.said);
        }
    }
}

TEST(OtherSettings, EveryProgramRefusesAValueASettingItReadsCannotTakeAndNoOther) {
    struct Case {
        const char* variable;
        const char* value;
        const char* said;
        std::set<std::string> readers; ///< the programs that read it and refuse the value
    };
    const std::string wait = "is not a whole number of seconds from 0 to 3600";
    const std::string product =
        "is not a product code of one character (a letter, a digit or a sign)";
    const std::vector<Case> cases = {
        {"QV97_LOCK_WAIT", "abc", wait.c_str(), {"qv97conv", "qv97batch"}},
        {"QV97_LOCK_WAIT", "", wait.c_str(), {"qv97conv", "qv97batch"}},
        {"QV97_LOCK_WAIT", "100000", wait.c_str(), {"qv97conv", "qv97batch"}},
        {"QV97_PRODUCT_CODE", "QX", product.c_str(), {"qv97conv", "qv97batch", "qv97file"}},
        {"QV97_UI", "tty", "is neither console nor gui", {"qv97conv"}},
        {"QV97_MODULE_DIR", "lib", "is not an absolute directory", {"qv97conv"}},
        {"QV97_WINDIR", "", "is not a directory", {"qv97conv", "qv97batch"}},
    };
    for (const Program& program : Programs()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(program.name) + " with " + c.variable + "=" + c.value);
            ExpectStart(program, c.variable, c.value,
                        c.readers.contains(program.name) ? c.said : nullptr);
        }
    }
}

TEST(OemCodePageSetting, TheCodePageOfQv97msgsCommandLineIsHeldToTheSameRule) {
    const qv97::test::TempDir temp("qv97-oemcp");
    const fs::path dir = temp.path();
    std::ofstream(dir / "messages.txt") << "[1]\nfr=Un\nen=One\n";
    for (const char* value : {"12345", "99999", "437"}) {
        SCOPED_TRACE(value);
        fs::remove(dir / "FJ7TEMSG.IFX");
        const std::string command = "cd '" + dir.string() + "' && " + QV97MSG_PROGRAM +
                                    " --codepage " + value + " messages.txt FJ7TEMSG.IFX >out 2>&1";
        const int raw = std::system(command.c_str());
        const bool usable = std::string(value) == "437";
        EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, usable ? 0 : 1);
        EXPECT_EQ(fs::exists(dir / "FJ7TEMSG.IFX"), usable);
        const std::string out = qv97::test::ReadFileText(dir / "out");
        if (usable) {
            EXPECT_EQ(out, "");
        } else {
            EXPECT_EQ(out.rfind("qv97msg: --codepage ", 0), 0U) << out;
            EXPECT_NE(out.find(value), std::string::npos) << out;
        }
    }
}

} // namespace
