/** @file main.cpp guidehost: a small host for the guide panel library. It loads libSTEPL97.so at
 * run time, follows the library's calling order, plays a short scripted interview through the
 * shared block and shows every message and command it receives beside the panel. With
 * --screenshot it draws the window offscreen into a PNG file and ends. */
#include "apps/guidehost/interview_script.h"
#include "guidepanel/message_names.h"
#include "guidepanel/stepl97.h"
#include "platform/codepage.h"
#include "platform/settings.h"
#include "platform/ui.h"
#include "platform/window/window.h"
#include "platform/window/window_qt.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <variant>

namespace qv97::guidehost {

namespace {

struct Options {
    std::string library;    ///< libSTEPL97.so; by default in the library folder beside guidehost
    std::string data;       ///< the directory with IntrvA.r; by default ../share/guidehost
    std::string screenshot; ///< draw into this PNG file and end
    int next = 0;           ///< Next clicks once the panel is on show
    bool help = false;
};

constexpr const char* kUsage =
    "usage: guidehost [--library PATH] [--data DIR] [--next N] [--screenshot FILE.png]\n"
    "  --library PATH     the guide panel library (default: libSTEPL97.so in the library\n"
    "                     folder beside guidehost's, ../lib)\n"
    "  --data DIR         directory holding IntrvA.r (default: ../share/guidehost beside\n"
    "                     guidehost)\n"
    "  --next N           click the panel's Next button N times (0 to 1000) once it is on show\n"
    "  --screenshot FILE  draw the window offscreen into FILE (PNG) and end\n"
    "  --help             print this and end\n"
    "Paths are taken from the directory guidehost is started in.\n";

/// A path given on the command line, made absolute from where guidehost was started (it then
/// moves to the data directory). A bare file name of a library is left to the library search.
std::string FromStart(const std::string& path, bool bareNameSearched = false) {
    if (path.empty() || (bareNameSearched && path.find('/') == std::string::npos)) {
        return path;
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

/// The options, or the reason they are not understood.
std::variant<Options, std::string> ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            continue;
        }
        if (arg != "--library" && arg != "--data" && arg != "--screenshot" && arg != "--next") {
            return "unknown option " + arg;
        }
        if (i + 1 >= argc) {
            return arg + " wants a value";
        }
        const std::string value = argv[++i];
        if (arg == "--library") {
            options.library = FromStart(value, true);
        } else if (arg == "--data") {
            options.data = FromStart(value);
        } else if (arg == "--screenshot") {
            // The picture is always a PNG: a name that says otherwise would mislead its reader.
            if (value.size() < 5 ||
                !QString::fromStdString(value).endsWith(".png", Qt::CaseInsensitive)) {
                return "--screenshot writes a PNG file: its name ends in .png, not \"" + value +
                       "\"";
            }
            options.screenshot = FromStart(value);
        } else {
            const char* end = value.data() + value.size();
            const auto [stop, error] = std::from_chars(value.data(), end, options.next);
            if (error != std::errc() || stop != end || options.next < 0 || options.next > 1000) {
                return "--next wants a number of clicks from 0 to 1000, not \"" + value + "\"";
            }
        }
    }
    return options;
}

/// Qt keeps its run-time files in XDG_RUNTIME_DIR and, when a session has not set it, warns
/// and uses a private folder in the temporary directory: guidehost names that folder itself.
void EnsureRuntimeDirectory() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        return;
    }
    const std::string dir =
        QDir::tempPath().toStdString() + "/runtime-" + std::to_string(::getuid());
    struct stat info {};
    if (::mkdir(dir.c_str(), 0700) == 0 ||
        (::lstat(dir.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid() &&
         (info.st_mode & 0777) == 0700)) {
        qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(dir));
    }
}

/// The nine exports, found by name in the loaded library.
struct Exports {
    STEPL97_PFN_CREATESLTWNDLINK CREATESLTWNDLINK = nullptr;
    STEPL97_PFN_DESTROYSLTWNDLINK DESTROYSLTWNDLINK = nullptr;
    STEPL97_PFN_INITSLTDLL INITSLTDLL = nullptr;
    STEPL97_PFN_DESTROYSLTWNDLINK DONESLTDLL = nullptr;
    STEPL97_PFN_DESTROYSLTWNDLINK GOTOENTREVUE = nullptr;
    STEPL97_PFN_DESTROYSLTWNDLINK GOTOCONTROL = nullptr;
    STEPL97_PFN_DESTROYSLTWNDLINK GOTOSAVE = nullptr;
    STEPL97_PFN_DESTROYSLTWNDLINK GOTOPRINT = nullptr;
    STEPL97_PFN_DESTROYSLTWNDLINK GOTOENTREVUEFROMPDMENU = nullptr;
};

/// Loads the library and finds its exports; `loaded` names the file the loader took.
bool Load(const std::string& path, Exports& exports, std::string& loaded, std::string& error) {
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        error = ::dlerror();
        return false;
    }
    bool complete = true;
    const auto find = [&](auto& slot, const char* name) {
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(::dlsym(library, name));
        if (slot == nullptr) {
            error += std::string(error.empty() ? "" : ", ") + "no export " + name;
            complete = false;
        }
    };
    find(exports.CREATESLTWNDLINK, "CREATESLTWNDLINK");
    find(exports.DESTROYSLTWNDLINK, "DESTROYSLTWNDLINK");
    find(exports.INITSLTDLL, "INITSLTDLL");
    find(exports.DONESLTDLL, "DONESLTDLL");
    find(exports.GOTOENTREVUE, "GOTOENTREVUE");
    find(exports.GOTOCONTROL, "GOTOCONTROL");
    find(exports.GOTOSAVE, "GOTOSAVE");
    find(exports.GOTOPRINT, "GOTOPRINT");
    find(exports.GOTOENTREVUEFROMPDMENU, "GOTOENTREVUEFROMPDMENU");
    Dl_info info{};
    loaded = complete && ::dladdr(reinterpret_cast<void*>(exports.INITSLTDLL), &info) != 0 &&
                     info.dli_fname != nullptr
                 ? info.dli_fname
                 : path;
    return complete; // the library stays loaded until the program ends
}

/// The host: its window (the panel's parent), the block, the script and the log pane.
class Host {
public:
    Host(const Exports& exports, InterviewScript script, bool modalBoxes)
        : exports_(exports), script_(std::move(script)) {
        window_.setWindowTitle("guidehost - guide panel host");
        auto* layout = new QHBoxLayout(&window_);
        frame_ = new QWidget(&window_);
        frame_->setFixedSize(632, 461);
        layout->addWidget(frame_, 0, Qt::AlignTop);

        auto* side = new QVBoxLayout;
        side->addWidget(new QLabel("Messages and commands received by the host:"));
        log_ = new QPlainTextEdit;
        log_->setReadOnly(true);
        log_->setMinimumWidth(470);
        log_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        QFont mono("Monospace");
        mono.setStyleHint(QFont::TypeWriter);
        mono.setPixelSize(11);
        log_->setFont(mono);
        side->addWidget(log_, 1);
        side->addWidget(new QLabel("Page jumps by the host:"));
        auto* jumps = new QGridLayout;
        const std::pair<const char*, STEPL97_PFN_DESTROYSLTWNDLINK> buttons[] = {
            {"GOTOENTREVUE", exports.GOTOENTREVUE},
            {"GOTOCONTROL", exports.GOTOCONTROL},
            {"GOTOSAVE", exports.GOTOSAVE},
            {"GOTOPRINT", exports.GOTOPRINT},
            {"GOTOENTREVUEFROMPDMENU", exports.GOTOENTREVUEFROMPDMENU}};
        int n = 0;
        for (const auto& [name, call] : buttons) {
            auto* button = new QPushButton(name);
            QObject::connect(button, &QPushButton::clicked, [this, name = name, call = call] {
                Note(std::string("host calls ") + name);
                call();
            });
            jumps->addWidget(button, n / 3, n % 3);
            ++n;
        }
        side->addLayout(jumps);
        layout->addLayout(side, 1);
        window_.setMinimumSize(window_.minimumSizeHint());

        QvwCreateParams params{};
        params.style = QVW_WS_OVERLAPPED | QVW_WS_VISIBLE;
        params.width = 632;
        params.height = 461;
        params.caption = "guidehost";
        handle_ = QvwCreateWindow(&params, &Host::Procedure, this);
        QvwSetNativeView(handle_, QVW_NATIVE_QWIDGET, frame_);
        if (!modalBoxes) {
            QvwSetMessageBoxHandler(&Host::LoggedBox, this);
        }
    }

    /// The calling order of a host: the block, then the panel in the host's window.
    void Start() {
        script_.Start(block_);
        block_.HostWnd = handle_;
        Note("host calls INITSLTDLL");
        exports_.INITSLTDLL(&block_);
        std::uint16_t link = handle_;
        Note("host calls CREATESLTWNDLINK with its window " + Hex(link));
        exports_.CREATESLTWNDLINK(&link);
        panel_ = link;
        Note("the link word now holds the panel's window " + Hex(panel_));
        Note("host calls GOTOENTREVUEFROMPDMENU");
        exports_.GOTOENTREVUEFROMPDMENU();
    }

    void Stop() {
        Note("host calls DESTROYSLTWNDLINK, DONESLTDLL");
        exports_.DESTROYSLTWNDLINK();
        exports_.DONESLTDLL();
        QvwDestroyWindow(handle_);
    }

    /// Clicks the Next button of the page on show, as a person would.
    void ClickNext() const {
        auto* panel = static_cast<QWidget*>(QvwGetNativeView(panel_, QVW_NATIVE_QWIDGET));
        if (panel == nullptr) {
            return;
        }
        for (QPushButton* button : panel->findChildren<QPushButton*>()) {
            if (button->objectName().endsWith("Next") && button->isVisible()) {
                button->click();
                return;
            }
        }
    }

    QWidget& Window() { return window_; }

    /// A line of the log pane (Windows-1252, as the panel's texts).
    void Note(const std::string& ansi) {
        log_->appendPlainText(QString::fromStdString(platform::DisplayText(ansi)));
    }

private:
    static std::int32_t Procedure(void* user, const QvwMessage* message) {
        return static_cast<Host*>(user)->Receive(*message);
    }

    static int LoggedBox(void* user, QvwHandle, const char* text, const char* caption, unsigned) {
        static_cast<Host*>(user)->Note(std::string("message box \"") + caption + "\": " + text);
        return QVW_IDOK;
    }

    std::int32_t Receive(const QvwMessage& m) {
        if (m.message == QVW_WM_CREATE || m.message == QVW_WM_DESTROY) {
            return 0;
        }
        std::string note;
        const std::int32_t answer = script_.Answer(m, block_, note);
        char line[160];
        std::snprintf(line, sizeof line, "%3d %-6s %-22s w=%-5u l=%-2d -> %d", ++count_,
                      m.posted != 0 ? "posted" : "sent",
                      guidepanel::GuideMessageName(m.message, m.wParam).c_str(), m.wParam,
                      static_cast<int>(m.lParam), static_cast<int>(answer));
        Note(std::string(line) + (note.empty() ? "" : "  " + note));
        return answer;
    }

    static std::string Hex(std::uint16_t handle) {
        char text[16];
        std::snprintf(text, sizeof text, "0x%04X", handle);
        return text;
    }

    Exports exports_;
    InterviewScript script_;
    STEPL97_GuideBlock block_{};
    QWidget window_;
    QWidget* frame_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QvwHandle handle_ = 0;
    QvwHandle panel_ = 0;
    int count_ = 0;
};

} // namespace

int Run(int argc, char** argv) {
    const auto parsed = ParseOptions(argc, argv);
    if (const auto* problem = std::get_if<std::string>(&parsed)) {
        std::fprintf(stderr, "guidehost: %s\n%s", problem->c_str(), kUsage);
        return 2;
    }
    Options options = std::get<Options>(parsed);
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (const std::string problem =
            platform::OemCodePageProblem(platform::Settings::FromEnvironment());
        !problem.empty()) {
        std::fprintf(stderr, "guidehost: %s\n", problem.c_str());
        return 2;
    }
    const bool screenshot = !options.screenshot.empty();
    if (screenshot && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    EnsureRuntimeDirectory();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    const QString here = QCoreApplication::applicationDirPath();
    if (options.library.empty()) {
        // Installed, the libraries lie where the installation put them; built, in ../lib.
        const QString installed = here + "/" GUIDEHOST_LIBDIR "/libSTEPL97.so";
        options.library =
            QDir::cleanPath(QFileInfo::exists(installed) ? installed
                                                         : here + "/../lib/libSTEPL97.so")
                .toStdString();
    }
    if (options.data.empty()) {
        options.data = QDir::cleanPath(here + "/../share/guidehost").toStdString();
    }
    Exports exports;
    std::string loaded;
    std::string error;
    if (!Load(options.library, exports, loaded, error)) {
        std::fprintf(stderr, "guidehost: cannot load %s: %s\n", options.library.c_str(),
                     error.c_str());
        return 1;
    }
    // The panel reads its question titles from the current directory, as the host's is.
    if (!QDir::setCurrent(QString::fromStdString(options.data))) {
        std::fprintf(stderr, "guidehost: no data directory %s\n", options.data.c_str());
        return 1;
    }

    QvwUseQtEventLoop();
    Host host(exports, InterviewScript(ReadTitlesList("intrva_titles.txt")), !screenshot);
    host.Note("host loaded " + loaded);
    host.Window().show();
    host.Start();
    for (int i = 0; i < options.next; ++i) {
        host.ClickNext();
        QCoreApplication::processEvents();
    }

    if (screenshot) {
        QCoreApplication::processEvents();
        const bool saved =
            host.Window().grab().save(QString::fromStdString(options.screenshot), "PNG");
        host.Stop();
        if (!saved) {
            std::fprintf(stderr, "guidehost: cannot write %s\n", options.screenshot.c_str());
            return 1;
        }
        return 0;
    }
    const int code = QvwRunEventLoop();
    host.Stop();
    return code;
}

} // namespace qv97::guidehost

int main(int argc, char** argv) {
    return qv97::guidehost::Run(argc, argv);
}
