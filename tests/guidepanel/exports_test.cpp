/** @file exports_test.cpp The built library STEPL97 as a host meets it: loaded at run time, its
 * dynamic symbol table holding exactly the nine exports, and the calling order through them. */
#include "panel_fixture.h"
#include "platform/window/window.h"
#include "platform/window/window_qt.h"

#include <array>
#include <cstdio>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <thread>

namespace qv97::guidepanel::testing {
namespace {

// Checks the built library from outside in two ways: nm lists its dynamic symbols for comparison
// with this set, and a fixture loads it with dlopen and calls it through dlsym. The fixture's host
// window logs what reaches it, and the tests compare that log after the calls. INITSLTDLL gets the
// guide block first, CREATESLTWNDLINK then turns the host's handle into the panel's, the page
// calls follow, and DESTROYSLTWNDLINK and DONESLTDLL close.
const std::set<std::string> kExports{
    "CREATESLTWNDLINK", "DESTROYSLTWNDLINK", "INITSLTDLL",
    "DONESLTDLL",       "GOTOENTREVUE",      "GOTOCONTROL",
    "GOTOSAVE",         "GOTOPRINT",         "GOTOENTREVUEFROMPDMENU"};

/// The functions a shared library defines for others, by name, with their version node.
std::set<std::string> DefinedFunctions(const std::string& library) {
    const std::string command = "nm -D --defined-only '" + library + "'";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::set<std::string> defined;
    if (pipe == nullptr) {
        ADD_FAILURE() << command;
        return defined;
    }
    std::array<char, 512> line{};
    while (std::fgets(line.data(), static_cast<int>(line.size()), pipe) != nullptr) {
        std::istringstream fields(line.data());
        std::string address, type, name;
        // A line such as "0000000000001139 T GOTOSAVE@@STEPL97_1.0" splits into address, type and
        // name; a line with fewer fields is skipped. Type T is a global symbol in the text
        // section. Another type fails the check but still enters the set.
        if (fields >> address >> type >> name && type != "A") { // "A": the version node itself
            EXPECT_EQ(type, "T") << name;
            defined.insert(name);
        }
    }
    // A non-zero status means nm was absent or could not read the library, which tells that case
    // from a library without exports.
    EXPECT_EQ(::pclose(pipe), 0);
    return defined;
}

TEST(Exports, DynamicSymbolTableHoldsExactlyTheNineExportsUnderTheirVersion) {
    std::set<std::string> expected;
    for (const std::string& name : kExports) {
        // "@@" is how nm marks a symbol's default version, so GOTOSAVE is expected as
        // GOTOSAVE@@STEPL97_1.0.
        expected.insert(name + "@@STEPL97_1.0");
    }
    EXPECT_EQ(DefinedFunctions(STEPL97_PATH), expected);
}

TEST(Exports, TheVersionOfTheHeadersIsTheVersionOfTheLibraries) {
    EXPECT_EQ(STEPL97_VERSION_NUMBER, QVW_VERSION_NUMBER);
    // Minor and patch take three decimal digits each: 2.3.4 would pack to 2003004, so versions
    // compare as plain integers.
    EXPECT_EQ(STEPL97_VERSION_NUMBER, STEPL97_VERSION_MAJOR * 1000000 +
                                          STEPL97_VERSION_MINOR * 1000 + STEPL97_VERSION_PATCH);
    EXPECT_EQ(QvwVersionNumber(), static_cast<std::uint32_t>(QVW_VERSION_NUMBER));
}

TEST(Exports, MessageAndCommandNumbersAreTheHostsOwn) {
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
        // RTLD_NOW makes an unresolved function fail here and not at a later call; RTLD_LOCAL
        // keeps the exports out of the global scope, so the tests reach them by dlsym.
        handle_ = ::dlopen(STEPL97_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << ::dlerror();
        for (const std::string& name : kExports) {
            ASSERT_NE(::dlsym(handle_, name.c_str()), nullptr) << name;
        }
        TitlesFileBuilder builder;
        builder.Add(1, TitlesFileBuilder::Record("Identification"));
        builder.Add(2, TitlesFileBuilder::Record("Spouse"));
        builder.WriteTo(dir.path() / "IntrvA.r");
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir.path()); // the file is read from the current directory

        QvwCreateParams params{};
        params.style = QVW_WS_OVERLAPPED | QVW_WS_VISIBLE;
        params.width = 800;
        params.height = 600;
        // The address of log travels as the user pointer and comes back to Record, so log has to
        // outlive the window; TearDown destroys the window while the fixture's members still
        // exist.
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
        return reinterpret_cast<F>(::dlsym(handle_, name));
    }
    // Serves the exports called without an argument, all through GOTOSAVE's pointer type.
    // INITSLTDLL and CREATESLTWNDLINK take a pointer and need Get with their own type.
    void Call(const char* name) { Get<STEPL97_PFN_GOTOSAVE>(name)(); }

    static std::int32_t Record(void* user, const QvwMessage* m) {
        if (m->message != QVW_WM_CREATE && m->message != QVW_WM_DESTROY) {
            static_cast<Sequence*>(user)->push_back(
                Row{m->message, m->wParam, m->lParam, m->posted != 0 ? P : S});
        }
        // The answer 1 lets the panel refresh the page it enters; after a 0 the host would see
        // GM_PAGELEAVE but no GM_VERIFYPAGE or GM_INTERVIEWPAGE.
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
    // The Save page is already on show, so a second jump sends nothing, not even GM_PAGELEAVE.
    Call("GOTOSAVE");
    EXPECT_TRUE(log.empty());

    Fill(block.StepTitle, "Verification item");
    Call("GOTOCONTROL");
    EXPECT_EQ(log, (Sequence{{GM_PAGELEAVE, 0, 0, S}, {GM_VERIFYPAGE, 1, 0, S}}));
    log.clear();
    Call("GOTOPRINT");
    Call("GOTOENTREVUE");
    // The first row belongs to GOTOPRINT, which sends GM_PAGELEAVE alone; the other three come
    // from GOTOENTREVUE.
    EXPECT_EQ(log, (Sequence{{GM_PAGELEAVE, 0, 0, S},
                             {GM_PAGELEAVE, 0, 0, S},
                             {GM_INTERVIEWPAGE, 0, 0, S},
                             {GM_QUESTIONSHOWN, 0, 0, S}}));
    log.clear();
    Call("GOTOENTREVUEFROMPDMENU");
    EXPECT_EQ(log, (Sequence{{GM_INTERVIEWPAGE, 0, 0, S}, {GM_QUESTIONSHOWN, 0, 0, S}}));

    Call("DESTROYSLTWNDLINK");
    EXPECT_EQ(QvwGetLastError(), STEPL97_ERROR_NONE);
    EXPECT_EQ(QvwIsWindow(linkWord), 0);
    Call("DESTROYSLTWNDLINK"); // no panel any more: nothing, and the host can tell
    EXPECT_EQ(QvwGetLastError(), STEPL97_ERROR_NO_PANEL);
    Call("DONESLTDLL");
    EXPECT_EQ(QvwIsWindow(host), 1);
}

TEST_F(LoadedLibrary, UnloadingLeavesALivePanelWorking) {
    ASSERT_EQ(Get<INITSLTDLL_t>("INITSLTDLL")(&block), 1);
    std::uint16_t linkWord = host;
    Get<CREATESLTWNDLINK_t>("CREATESLTWNDLINK")(&linkWord);
    ASSERT_EQ(QvwIsWindow(linkWord), 1);
    EXPECT_EQ(::dlclose(handle_), 0); // the library stays: its code still runs the panel
    // Nothing is compared here: the step passes if the panel's window can still handle a message
    // after dlclose.
    QvwSendMessage(linkWord, QVW_WM_USER, 0, 0);
    handle_ = ::dlopen(STEPL97_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle_, nullptr);
    // There is no second INITSLTDLL after reopening: the library kept its block and its panel, so
    // the jump still reaches the host.
    Call("GOTOSAVE");
    EXPECT_EQ(log, (Sequence{{GM_PAGELEAVE, 0, 0, S}}));
    Call("DESTROYSLTWNDLINK");
    EXPECT_EQ(QvwIsWindow(linkWord), 0);
    Call("DONESLTDLL");
}

TEST_F(LoadedLibrary, ACallFromAnotherThreadIsTheHostsError) {
    ASSERT_EQ(Get<INITSLTDLL_t>("INITSLTDLL")(&block), 1); // the library is this thread's now
    const auto fromAnotherThread = [this] {
        std::uint32_t error = 0;
        std::thread([this, &error] {
            Call("GOTOSAVE");
            error = QvwGetLastError();
        }).join();
        return error;
    };
#ifdef NDEBUG
    EXPECT_EQ(fromAnotherThread(), STEPL97_ERROR_WRONG_THREAD);
    EXPECT_TRUE(log.empty());
#else
    // The threadsafe style runs the test binary anew for the child process, which suits a
    // statement that starts a thread. The death stays in that child, so DONESLTDLL below still
    // runs in the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(fromAnotherThread(), "GOTO.* called from another thread");
#endif
    Call("DONESLTDLL");
}

} // namespace
} // namespace qv97::guidepanel::testing
