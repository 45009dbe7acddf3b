#pragma once
// The end of a forked child of a test program: whatever its body does, the child ends there and
// never returns into the test program, which would run the rest of the tests a second time and,
// at its exit, take away the folders it shares with the test's own process (process_folder.h).
// What went wrong in the child (an exception, a failed assertion) is told on the standard error
// output and in the child's exit status, which the test checks.
#include <gtest/gtest.h>

#include <cstdio>
#include <exception>
#include <string>
#include <type_traits>
#include <unistd.h>

namespace forked_child {

// Exit statuses of a child whose body did not end by itself.
inline constexpr int kThrew = 121;
inline constexpr int kFailed = 122;

// What the body threw, as a text.
inline std::string Thrown(std::exception_ptr thrown)
{
    try {
        std::rethrow_exception(thrown);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "an exception of an unknown kind";
    }
}

// Runs `body` in the child and ends the child with its exit status (0 for a body that returns
// nothing), or kThrew (the exception's
// text then in `failure`, when given, and on the standard error output), or kFailed where the body
// failed an assertion of the test.
template <typename Body>
[[noreturn]] void End(Body&& body, std::string* failure = nullptr) noexcept
{
    int status = kThrew;
    const bool failedBefore = testing::Test::HasFailure();
    try {
        // A body that ends the child by itself (as a writer stopped before it cleans up) returns
        // nothing.
        if constexpr (std::is_void_v<decltype(body())>) {
            body();
            status = 0;
        } else {
            status = body();
        }
        if (!failedBefore && testing::Test::HasFailure())
            status = kFailed;
    } catch (...) {
        const std::string what = "forked child " + std::to_string(::getpid()) + ": " + Thrown(std::current_exception());
        std::fprintf(stderr, "%s\n", what.c_str());
        if (failure != nullptr) {
            try {
                *failure = what;
            } catch (...) {
            }
        }
    }
    std::fflush(nullptr);
    ::_exit(status);
}

} // namespace forked_child
