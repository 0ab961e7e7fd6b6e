/** @file message_names.h The names of the panel's messages and commands to the host, for logs
 * and test reports. */
#pragma once

#include "guidepanel/stepl97.h"
#include "platform/window/window.h"

#include <cstdint>
#include <string>

namespace qv97::guidepanel {

/// "GM_NEXTSTEP", "WM_COMMAND CMD_SAVE", or the number for a message the panel never sends.
inline std::string GuideMessageName(std::uint16_t message, std::uint16_t wParam) {
    if (message == QVW_WM_COMMAND) {
        switch (wParam) {
        case CMD_PRINTRETURN:
            return "WM_COMMAND CMD_PRINTRETURN";
        case CMD_PRINTERSETUP:
            return "WM_COMMAND CMD_PRINTERSETUP";
        case CMD_PRINTTEST:
            return "WM_COMMAND CMD_PRINTTEST";
        case CMD_FORMBYFORM:
            return "WM_COMMAND CMD_FORMBYFORM";
        case CMD_GUIDEEND:
            return "WM_COMMAND CMD_GUIDEEND";
        case CMD_SAVE:
            return "WM_COMMAND CMD_SAVE";
        default:
            return "WM_COMMAND " + std::to_string(wParam);
        }
    }
    switch (message) {
    case GM_VERIFYPAGE:
        return "GM_VERIFYPAGE";
    case GM_INTERVIEWPAGE:
        return "GM_INTERVIEWPAGE";
    case GM_PAGELEAVE:
        return "GM_PAGELEAVE";
    case GM_STEPBEGIN:
        return "GM_STEPBEGIN";
    case GM_NEXTSTEP:
        return "GM_NEXTSTEP";
    case GM_PREVSTEP:
        return "GM_PREVSTEP";
    case GM_SLIPCHOSEN:
        return "GM_SLIPCHOSEN";
    case GM_STATEMENTCHOSEN:
        return "GM_STATEMENTCHOSEN";
    case GM_HELP:
        return "GM_HELP";
    case GM_QUESTIONSHOWN:
        return "GM_QUESTIONSHOWN";
    case GM_BALANCECHOSEN:
        return "GM_BALANCECHOSEN";
    case GM_QUESTIONCHOSEN:
        return "GM_QUESTIONCHOSEN";
    default:
        return std::to_string(message);
    }
}

} // namespace qv97::guidepanel
