/** @file settings.h The settings of one program run, read from the environment once at start and
 * handed to whatever needs them. */
#pragma once

#include <chrono>
#include <string>

namespace qv97::platform {

/// The suite's product code when QV97_PRODUCT_CODE does not name one.
inline constexpr char kDefaultProductCode = 'Q';
/// The OEM code page of the suite's data files when QV97_OEM_CODEPAGE does not name one.
inline constexpr int kDefaultOemCodePage = 850;
/// How long a run waits for the host directory when QV97_LOCK_WAIT does not say.
inline constexpr std::chrono::milliseconds kDefaultLockWait{5000};

struct Settings {
    /// Where message boxes and the main window appear.
    enum class UiChoice { Auto, Console, Gui };

    /// QV97_UI: console or gui; any other value is ignored (and named in `ignoredUi`).
    UiChoice ui = UiChoice::Auto;
    std::string ignoredUi;
    /// A display is there to open windows on (DISPLAY or WAYLAND_DISPLAY is set).
    bool displayPresent = false;
    /// QV97_MODULE_DIR: an absolute folder to look for the Qt module in; empty when not set or
    /// not absolute, so the current directory never decides which code is loaded.
    std::string moduleDir;
    /// QV97_OEM_CODEPAGE: the OEM code page number, when it is a number from 1 to 65535.
    int oemCodePage = kDefaultOemCodePage;
    /// QV97_OEM_CODEPAGE as it was set when it is no such number: a program that reads or
    /// writes the suite's texts refuses to start with it (OemCodePageProblem in codepage.h).
    std::string invalidOemCodePage;
    /// QV97_PRODUCT_CODE: its first character; client files must carry it.
    char productCode = kDefaultProductCode;
    /// The "Windows directory" that holds the suite's "tavrel7.ini": QV97_WINDIR, else the
    /// system's Windows directory on Windows, else $XDG_CONFIG_HOME/qv97, else ~/.config/qv97.
    std::string windowsDir;
    /// QV97_LOCK_WAIT: how long a run waits for another run on the same host directory to end
    /// before it gives up, in whole seconds.
    std::chrono::milliseconds lockWait{kDefaultLockWait};

    /// Reads every setting from the environment; the one place that looks at it.
    static Settings FromEnvironment();
};

} // namespace qv97::platform
