/** @file fault_plan.cpp The count of file calls and the failures planned on it. */
#include "platform/fault_plan.h"

#include "platform/os/process.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace qv97::platform {

// The countdowns are tried in the order kill, throw, failure, and each drops by one only when the
// call gets that far, so a call that throws leaves the failure countdown as it was.
bool FileCalls::Call(std::uint16_t& failure) {
    ++count_;
    if (plan_.callsBeforeKill) {
        if (*plan_.callsBeforeKill == 0) {
            os::KillThisProcess();
        }
        --*plan_.callsBeforeKill;
    }
    if (plan_.callsBeforeThrow) {
        if (*plan_.callsBeforeThrow == 0) {
            // Cleared before the throw, so that file calls made while the exception unwinds do not
            // throw again.
            plan_.callsBeforeThrow.reset();
            throw std::runtime_error("a simulated fault of the program at file call " +
                                     std::to_string(count_));
        }
        --*plan_.callsBeforeThrow;
    }
    if (plan_.callsBeforeFailure) {
        if (*plan_.callsBeforeFailure == 0) {
            // Without `failOnce` the countdown stays at 0, which makes each later call fail too.
            if (plan_.failOnce) {
                plan_.callsBeforeFailure.reset();
            }
            failure = plan_.failureStatus;
            return false;
        }
        --*plan_.callsBeforeFailure;
    }
    return true;
}

// A write refused by the count of writes takes nothing from the byte budget.
std::size_t FileCalls::AllowWrite(std::size_t bytes) {
    if (plan_.writesBeforeFailure) {
        if (*plan_.writesBeforeFailure == 0) {
            return 0;
        }
        --*plan_.writesBeforeFailure;
    }
    if (plan_.writeBudget) {
        // With a budget of 10, writes of 8 bytes get 8, then 2, then 0.
        const auto allowed =
            static_cast<std::size_t>(std::min<std::uint64_t>(bytes, *plan_.writeBudget));
        *plan_.writeBudget -= allowed;
        return allowed;
    }
    return bytes;
}

std::uint16_t FileCalls::BreakListing(std::vector<std::string>& names) const {
    if (!plan_.namesBeforeListingBreaks || names.size() <= *plan_.namesBeforeListingBreaks) {
        return status::kOk;
    }
    names.resize(*plan_.namesBeforeListingBreaks);
    return plan_.failureStatus;
}

} // namespace qv97::platform
