/** @file restored_on_exit.h Values of a caller put back when a scope ends, however it ends: the
 * current person of the client, the form being read, the client number of a save. */
#pragma once

#include <tuple>

namespace qv97::model {

/// Keeps the values of `values...` at its construction and gives each its kept value back when
/// it is destroyed, unless Release was called (a load that succeeded selects its own person).
template <typename... T>
class RestoredOnExit {
public:
    explicit RestoredOnExit(T&... values) : places_(values...), kept_(values...) {}
    ~RestoredOnExit() {
        if (!released_) {
            places_ = kept_;
        }
    }
    RestoredOnExit(const RestoredOnExit&) = delete;
    RestoredOnExit& operator=(const RestoredOnExit&) = delete;

    /// The values are left as the scope leaves them.
    void Release() { released_ = true; }

private:
    std::tuple<T&...> places_;
    std::tuple<T...> kept_;
    bool released_ = false;
};

} // namespace qv97::model
