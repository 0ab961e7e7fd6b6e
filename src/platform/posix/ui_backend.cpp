/** @file ui_backend.cpp The windowed user interface on Linux: the Qt module, loaded on demand. */
#include "platform/ui_backend.h"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace qv97::platform {

namespace {

/// Where the Qt module may lie: beside the program's own lib/ folder, then QV97_MODULE_DIR (only
/// an absolute folder, so the current directory never decides which code is loaded).
std::vector<std::string> ModuleCandidates(const Settings& settings) {
    std::vector<std::string> paths;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        paths.push_back((exe.parent_path() / ".." / "lib" / kQtModuleFile).string());
    }
    if (!settings.moduleDir.empty()) {
        paths.push_back((std::filesystem::path(settings.moduleDir) / kQtModuleFile).string());
    }
    return paths;
}

/// Loads the Qt module and asks it for a back end; on failure `why` says what went wrong.
std::unique_ptr<UserInterface> LoadQtModule(const Settings& settings, std::string& why) {
    why = "module " + std::string(kQtModuleFile) + " not found";
    for (const std::string& path : ModuleCandidates(settings)) {
        if (access(path.c_str(), F_OK) != 0) {
            continue;
        }
        // The module is never closed: the back end's code must stay mapped while it lives, and
        // Qt does not support being unloaded.
        void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) {
            const char* err = dlerror();
            why = err != nullptr ? err : ("cannot load " + path);
            continue;
        }
        auto* factory = reinterpret_cast<QtModuleFactory>(dlsym(module, kQtModuleFactory));
        if (factory == nullptr) {
            why = path + " has no " + kQtModuleFactory;
            continue;
        }
        std::unique_ptr<UserInterface> ui(factory());
        if (ui) {
            return ui;
        }
        why = "no display can be opened";
    }
    return nullptr;
}

} // namespace

std::unique_ptr<UserInterface> LoadWindowUserInterface(const Settings& settings, std::string& why) {
    return LoadQtModule(settings, why);
}

} // namespace qv97::platform
