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
    // A command is identified by its wParam, so it is settled here first. For every other message
    // the wParam is ignored and does not show in the result.
    if (message == QVW_WM_COMMAND) {
        switch (wParam) {
        case STEPL97_CMD_PRINTRETURN:
            return "WM_COMMAND CMD_PRINTRETURN";
        case STEPL97_CMD_PRINTERSETUP:
            return "WM_COMMAND CMD_PRINTERSETUP";
        case STEPL97_CMD_PRINTTEST:
            return "WM_COMMAND CMD_PRINTTEST";
        case STEPL97_CMD_FORMBYFORM:
            return "WM_COMMAND CMD_FORMBYFORM";
        case STEPL97_CMD_GUIDEEND:
            return "WM_COMMAND CMD_GUIDEEND";
        case STEPL97_CMD_SAVE:
            return "WM_COMMAND CMD_SAVE";
        default:
            // A command not listed keeps the prefix and gets its wParam in decimal, so it cannot
            // be mistaken for an unlisted message, which comes back below as a bare number.
            return "WM_COMMAND " + std::to_string(wParam);
        }
    }
    // Reached only when the message is not WM_COMMAND, since each branch above returns. The case
    // values must stay distinct from one another or the switch does not compile.
    switch (message) {
    case STEPL97_GM_VERIFYPAGE:
        return "GM_VERIFYPAGE";
    case STEPL97_GM_INTERVIEWPAGE:
        return "GM_INTERVIEWPAGE";
    case STEPL97_GM_PAGELEAVE:
        return "GM_PAGELEAVE";
    case STEPL97_GM_STEPBEGIN:
        return "GM_STEPBEGIN";
    case STEPL97_GM_NEXTSTEP:
        return "GM_NEXTSTEP";
    case STEPL97_GM_PREVSTEP:
        return "GM_PREVSTEP";
    case STEPL97_GM_SLIPCHOSEN:
        return "GM_SLIPCHOSEN";
    case STEPL97_GM_STATEMENTCHOSEN:
        return "GM_STATEMENTCHOSEN";
    case STEPL97_GM_HELP:
        return "GM_HELP";
    case STEPL97_GM_QUESTIONSHOWN:
        return "GM_QUESTIONSHOWN";
    case STEPL97_GM_BALANCECHOSEN:
        return "GM_BALANCECHOSEN";
    case STEPL97_GM_QUESTIONCHOSEN:
        return "GM_QUESTIONCHOSEN";
    default:
        // The 16-bit value is promoted to int, so it prints as an unsigned decimal from 0 to
        // 65535.
        return std::to_string(message);
    }
}

} // namespace qv97::guidepanel
