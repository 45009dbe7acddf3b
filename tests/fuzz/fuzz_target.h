#pragma once
// The fuzz entry points of the readers of untrusted input. Each target takes any bytes, feeds
// them to one reader and checks properties besides the sanitizers (a program read and written
// reads back equal, a refused open names the file, a settings write reads back). The same
// entry points run in the ordinary test suite over their seeds and a fixed number of
// deterministic mutations, and under libFuzzer through scripts/fuzz.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class IMessageBoxService;

namespace fuzz {

using TBytes = std::vector<uint8_t>;

struct TTarget {
    const char* name;
    void (*run)(const uint8_t* data, std::size_t size);
    // A small corpus the target starts from: whole and typical inputs of its reader.
    std::vector<TBytes> (*seeds)();
};

// Targets register themselves from their own file.
bool Register(const TTarget& target);
const std::vector<TTarget>& Targets();
const TTarget* Find(const std::string& name);

// A property that does not hold: reported through the installed handler (the test suite turns
// it into a failure; libFuzzer's driver aborts, which keeps the input).
void Fail(const char* target, const std::string& what);
void SetFailureHandler(void (*handler)(const char* target, const std::string& what));

// A folder of the process's own for the files a target writes, and the message boxes the
// readers show, recorded and answered with OK.
const std::string& Folder();
std::string PathOf(const std::string& name);
void WriteFile(const std::string& path, const uint8_t* data, std::size_t size);
TBytes ReadFile(const std::string& path);
struct TShownBox {
    std::string text;
};
std::vector<TShownBox>& ShownBoxes();

} // namespace fuzz

#define FUZZ_CHECK(target, condition, what)                                                                  \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            ::fuzz::Fail(target, what);                                                                      \
    } while (false)
