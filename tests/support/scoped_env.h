/** @file scoped_env.h An environment variable set for one test and given its value back after. */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace qv97::test {

/// Sets (or, with null, removes) a variable until the end of the scope.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        Set(name, value);
    }
    ~ScopedVariable() { Set(name_.c_str(), old_ ? old_->c_str() : nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    static void Set(const char* name, const char* value) {
#ifdef _WIN32
        ::_putenv_s(name, value != nullptr ? value : ""); // an empty value removes it
#else
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
#endif
    }

    std::string name_;
    std::optional<std::string> old_;
};

} // namespace qv97::test
