/*
 * Keeps the list of fuzz targets and gives their runs one place to report failures, write files
 * and read recorded message boxes. Register fills the list, and a driver picks a target from it by
 * name. A property that fails goes through Fail to the handler in force, which aborts the process
 * until SetFailureHandler installs another. The first call of Folder, also reached through PathOf,
 * makes the temporary folder and installs the recording message box service.
 */
#include "fuzz_target.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "platform/system/message_box.h"
#include "support/temp_folder.h"

namespace fuzz {

namespace {

// The list is built on first use, so Register works from another file's static initialisers
// whatever order they run in.
std::vector<TTarget>& Registry()
{
    static std::vector<TTarget> targets;
    return targets;
}

void AbortOnFailure(const char* target, const std::string& what)
{
    std::fprintf(stderr, "fuzz target %s: %s\n", target, what.c_str());
    std::abort();
}

void (*g_handler)(const char*, const std::string&) = AbortOnFailure;

// Records every box and answers OK, for the life of the process.
class TRecordedBoxes : public IMessageBoxService {
public:
    int Show(const TMessageBoxRequest& request) override
    {
        ShownBoxes().push_back({request.text});
        return mrOk;
    }
};

} // namespace

bool Register(const TTarget& target)
{
    Registry().push_back(target);
    return true;
}

const std::vector<TTarget>& Targets() { return Registry(); }

// The pointer leads into the list, so a later Register can leave it dangling.
const TTarget* Find(const std::string& name)
{
    for (const TTarget& t : Registry())
        if (name == t.name)
            return &t;
    return nullptr;
}

void Fail(const char* target, const std::string& what) { g_handler(target, what); }

void SetFailureHandler(void (*handler)(const char*, const std::string&))
{
    // Null restores the aborting handler.
    g_handler = handler ? handler : AbortOnFailure;
}

const std::string& Folder()
{
    static const TTempFolder folder;
    // The boxes are installed with the folder, before any target runs.
    static const bool boxesInstalled = [] {
        static TRecordedBoxes boxes;
        SetMessageBoxService(&boxes);
        return true;
    }();
    (void)boxesInstalled;
    return folder.Path();
}

std::string PathOf(const std::string& name) { return Folder() + "/" + name; }

void WriteFile(const std::string& path, const uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

TBytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<TShownBox>& ShownBoxes()
{
    static std::vector<TShownBox> boxes;
    return boxes;
}

} // namespace fuzz
