/** @file settings.h The settings of one program run, read from the environment once at start and
 * handed to whatever needs them. */
#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qv97::platform {

/// The suite's product code when QV97_PRODUCT_CODE does not name one.
inline constexpr char kDefaultProductCode = 'Q';
/// The OEM code page of the suite's data files when QV97_OEM_CODEPAGE does not name one.
inline constexpr int kDefaultOemCodePage = 850;
/// How long a run waits for the host directory when QV97_LOCK_WAIT does not say.
inline constexpr std::chrono::milliseconds kDefaultLockWait{5000};
/// The longest wait QV97_LOCK_WAIT may ask for, in seconds: an hour.
inline constexpr int kMaxLockWaitSeconds = 3600;

/// The settings a program may read from the environment, each from its variable.
enum class Setting : std::uint8_t {
    Ui,          ///< QV97_UI
    ModuleDir,   ///< QV97_MODULE_DIR
    OemCodePage, ///< QV97_OEM_CODEPAGE
    ProductCode, ///< QV97_PRODUCT_CODE
    WindowsDir,  ///< QV97_WINDIR
    LockWait,    ///< QV97_LOCK_WAIT
};

/// A variable set to a value its setting cannot take: the setting keeps its default, and a
/// program that reads it refuses to start (Settings::Problem).
struct RefusedSetting {
    Setting setting;
    std::string problem; ///< one line naming the variable and its value, and why
};

struct Settings {
    /// Where message boxes and the main window appear.
    enum class UiChoice { Auto, Console, Gui };

    /// QV97_UI: console or gui.
    UiChoice ui = UiChoice::Auto;
    /// A display is there to open windows on (DISPLAY or WAYLAND_DISPLAY is set).
    bool displayPresent = false;
    /// QV97_MODULE_DIR: an absolute folder to look for the Qt module in (POSIX systems only);
    /// a relative one is refused, so the current directory never decides which code is loaded.
    std::string moduleDir;
    /// QV97_OEM_CODEPAGE: the OEM code page number, a number from 1 to 65535; whether the
    /// system can convert it is OemCodePageProblem's (codepage.h).
    int oemCodePage = kDefaultOemCodePage;
    /// QV97_PRODUCT_CODE: one character, a letter, digit or sign; client files must carry it.
    char productCode = kDefaultProductCode;
    /// The "Windows directory" that holds the suite's "tavrel7.ini": QV97_WINDIR, else the
    /// system's Windows directory on Windows, else $XDG_CONFIG_HOME/qv97, else ~/.config/qv97.
    std::string windowsDir;
    /// QV97_LOCK_WAIT: how long a run waits for another run on the same host directory to end
    /// before it gives up, in whole seconds from 0 to kMaxLockWaitSeconds.
    std::chrono::milliseconds lockWait{kDefaultLockWait};
    /// The variables set to a value their setting cannot take (empty included), in the order of
    /// Setting.
    std::vector<RefusedSetting> refused;

    /// Reads every setting from the environment; the one place that looks at it.
    static Settings FromEnvironment();
    /// The first of the settings `used` (those a program reads) that was set to a value it
    /// cannot take, as one line ("QV97_LOCK_WAIT=abc is not a whole number of seconds from 0 to
    /// 3600"); empty when there is none. A program refuses to start with such a setting rather
    /// than run on a default the person did not choose.
    [[nodiscard]] std::string Problem(std::span<const Setting> used) const;
};

} // namespace qv97::platform
