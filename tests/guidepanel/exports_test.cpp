/** @file exports_test.cpp The built library STEPL97 as a host meets it: loaded at run time, its
 * dynamic symbol table holding exactly the nine exports, and the calling order through them. */
#include "panel_fixture.h"
#include "platform/window/window.h"

#include <array>
#include <cstdio>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace qv97::guidepanel::testing {
namespace {

// The list serves twice: as the exact content of the symbol table and as the names looked up one
// by one after loading.
const std::set<std::string> kExports{
    "CREATESLTWNDLINK", "DESTROYSLTWNDLINK", "INITSLTDLL",
    "DONESLTDLL",       "GOTOENTREVUE",      "GOTOCONTROL",
    "GOTOSAVE",         "GOTOPRINT",         "GOTOENTREVUEFROMPDMENU"};

// Compares the sets for equality, so a helper that leaks out of the library fails as surely as a
// missing export.
TEST(Exports, DynamicSymbolTableHoldsExactlyTheNineExports) {
    // The option --defined-only leaves out the symbols the library imports, and the quotes keep a
    // path with spaces in one piece.
    const std::string command = "nm -D --defined-only '" STEPL97_PATH "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> defined;
    std::array<char, 512> line{};
    while (std::fgets(line.data(), static_cast<int>(line.size()), pipe) != nullptr) {
        std::istringstream fields(line.data());
        std::string address, type, name;
        // A defined symbol is listed as address, type and name; a line with fewer fields is passed
        // over.
        if (fields >> address >> type >> name) {
            // T marks a global function in the code section. Exported data or a weak symbol has
            // another letter and fails here.
            EXPECT_EQ(type, "T") << name;
            defined.insert(name);
        }
    }
    // The exit status tells a failed nm from a library that exports nothing.
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_EQ(defined, kExports);
}

TEST(Exports, MessageAndCommandNumbersAreTheHostsOwn) {
    // The numbers are written out because the other tests use the names and would still pass if a
    // constant were renumbered.
    const std::pair<int, int> numbers[] = {
        {GM_VERIFYPAGE, 2040},    {GM_INTERVIEWPAGE, 2057},   {GM_PAGELEAVE, 2064},
        {GM_STEPBEGIN, 2065},     {GM_NEXTSTEP, 2103},        {GM_PREVSTEP, 2104},
        {GM_SLIPCHOSEN, 2105},    {GM_STATEMENTCHOSEN, 2106}, {GM_HELP, 2107},
        {GM_QUESTIONSHOWN, 2108}, {GM_BALANCECHOSEN, 2118},   {GM_QUESTIONCHOSEN, 2121},
        {QVW_WM_COMMAND, 0x111},  {CMD_PRINTRETURN, 1005},    {CMD_PRINTERSETUP, 1007},
        {CMD_PRINTTEST, 1017},    {CMD_FORMBYFORM, 1104},     {CMD_GUIDEEND, 1106},
        {CMD_SAVE, 0x5F0E}};
    for (const auto& [defined, expected] : numbers) {
        EXPECT_EQ(defined, expected);
    }
}

/// The process's window system as a host in C uses it, with the real library loaded.
class LoadedLibrary : public ::testing::Test {
protected:
    void SetUp() override {
        // RTLD_NOW resolves the library's function references at load, so an unresolved one fails
        // here and not in the middle of a test. RTLD_LOCAL keeps its symbols out of the global
        // scope, so they are reached through this handle.
        handle_ = ::dlopen(STEPL97_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << ::dlerror();
        for (const std::string& name : kExports) {
            ASSERT_NE(::dlsym(handle_, name.c_str()), nullptr) << name;
        }
        TitlesFileBuilder builder;
        builder.Add(1, TitlesFileBuilder::Record("Identification"));
        builder.Add(2, TitlesFileBuilder::Record("Spouse"));
        builder.WriteTo(dir.path() / "IntrvA.r");
        // Kept before the change of directory, so that TearDown can go back.
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir.path()); // the file is read from the current directory

        QvwCreateParams params{};
        params.style = QVW_WS_OVERLAPPED | QVW_WS_VISIBLE;
        params.width = 800;
        params.height = 600;
        // The address of log travels with the window and comes back to Record as its user pointer.
        host = QvwCreateWindow(&params, &Record, &log);
        block.HostWnd = host;
    }

    void TearDown() override {
        QvwDestroyWindow(host);
        std::filesystem::current_path(previous_);
        // The library stays loaded: the host unloads it only at its end.
    }

    template <typename F>
    F Get(const char* name) {
        // The caller's type must match the export exactly, since nothing checks the cast. SetUp
        // has already made sure that the name exists.
        return reinterpret_cast<F>(::dlsym(handle_, name));
    }
    void Call(const char* name) { Get<STEPL97_Procedure_t>(name)(); }

    // Static, because the window interface takes a plain function. Creation and destruction
    // messages are left out of the log, which then holds just the panel's own traffic. The answer
    // 1 to GM_PAGELEAVE lets the panel refresh the page it goes to; 0 would suppress the refresh.
    static std::int32_t Record(void* user, const QvwMessage* m) {
        if (m->message != QVW_WM_CREATE && m->message != QVW_WM_DESTROY) {
            static_cast<Sequence*>(user)->push_back(
                Row{m->message, m->wParam, m->lParam, m->posted != 0 ? P : S});
        }
        return m->message == GM_PAGELEAVE ? 1 : 0;
    }

    TempDir dir{"qv97-exports"};
    std::filesystem::path previous_;
    void* handle_ = nullptr;
    QvwHandle host = 0;
    Sequence log;
    TGuideBlock block{};
};

TEST_F(LoadedLibrary, CallingOrderOfAHost) {
    EXPECT_EQ(Get<INITSLTDLL_t>("INITSLTDLL")(&block), 1);
    // The word goes both ways: it holds the host's window on entry and the panel's window on
    // return.
    std::uint16_t linkWord = host;
    Get<CREATESLTWNDLINK_t>("CREATESLTWNDLINK")(&linkWord);
    ASSERT_NE(linkWord, host);
    QvwWindowInfo info{};
    ASSERT_EQ(QvwGetWindowInfo(linkWord, &info), 1);
    EXPECT_EQ(info.parent, host);
    EXPECT_EQ(info.width, 632);
    EXPECT_EQ(info.height, 461);
    EXPECT_EQ(info.visible, 1);
    EXPECT_TRUE(log.empty());

    Call("GOTOSAVE");
    EXPECT_EQ(log, (Sequence{{GM_PAGELEAVE, 0, 0, S}}));
    log.clear();
    // Save is already on show, so the second call sends nothing.
    Call("GOTOSAVE");
    EXPECT_TRUE(log.empty());

    Fill(block.StepTitle, "Verification item");
    Call("GOTOCONTROL");
    EXPECT_EQ(log, (Sequence{{GM_PAGELEAVE, 0, 0, S}, {GM_VERIFYPAGE, 1, 0, S}}));
    log.clear();
    // The first GM_PAGELEAVE below belongs to the move to Print; the other three messages belong
    // to the return to Interview.
    Call("GOTOPRINT");
    Call("GOTOENTREVUE");
    EXPECT_EQ(log, (Sequence{{GM_PAGELEAVE, 0, 0, S},
                             {GM_PAGELEAVE, 0, 0, S},
                             {GM_INTERVIEWPAGE, 0, 0, S},
                             {GM_QUESTIONSHOWN, 0, 0, S}}));
    log.clear();
    // Interview is already on show, so no page is left, yet this entry point refreshes it.
    // GOTOENTREVUE would send nothing here.
    Call("GOTOENTREVUEFROMPDMENU");
    EXPECT_EQ(log, (Sequence{{GM_INTERVIEWPAGE, 0, 0, S}, {GM_QUESTIONSHOWN, 0, 0, S}}));

    // The panel's window goes first and the library's link to the block afterwards; the host's own
    // window survives both.
    Call("DESTROYSLTWNDLINK");
    EXPECT_EQ(QvwIsWindow(linkWord), 0);
    Call("DONESLTDLL");
    EXPECT_EQ(QvwIsWindow(host), 1);
}

} // namespace
} // namespace qv97::guidepanel::testing
