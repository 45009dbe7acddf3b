/*
 * Hands a written listing to an external program that runs on its own. OpenWrittenListing passes
 * the path to the current viewer, and the default one builds its arguments from the environment
 * and starts them through two forks. The calling process waits only until the program has been
 * loaded or has failed to load, which it learns from a pipe.
 */
#include "families/norvet/listing_viewer.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/resource_strings.h"
#include "platform/system/message_box.h"

namespace {

const int kErrorWritingFileString = 115;
const int kErrorMessageCaptionString = 548;

class TProcessListingViewer : public IListingViewer {
public:
    bool Open(const std::string& path) override
    {
        return StartDetachedProgram(
            ListingViewerCommand(path, std::getenv("VISUAL"), std::getenv("EDITOR")));
    }
};

TProcessListingViewer defaultViewer;
// Not owned: whoever sets a viewer keeps it alive until another one or null is set.
IListingViewer* currentViewer = nullptr;

// Null and blank text both give no words, so either lets ListingViewerCommand move on to its next
// choice. Quotes are ordinary characters.
std::vector<std::string> SplitWords(const char* text)
{
    std::vector<std::string> words;
    if (text == nullptr)
        return words;
    std::string word;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == ' ' || *p == '\t') {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += *p;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

} // namespace

void SetListingViewer(IListingViewer* viewer)
{
    currentViewer = viewer;
}

IListingViewer& GetListingViewer()
{
    return currentViewer != nullptr ? *currentViewer : defaultViewer;
}

std::vector<std::string> ListingViewerCommand(const std::string& path, const char* visual,
                                              const char* editor)
{
    std::vector<std::string> argv = SplitWords(visual);
    if (argv.empty())
        argv = SplitWords(editor);
    if (argv.empty())
        argv.push_back("xdg-open");
    argv.push_back(path);
    return argv;
}

bool StartDetachedProgram(const std::vector<std::string>& argv)
{
    if (argv.empty())
        return false;
    // Everything the children need is prepared before forking.
    std::vector<char*> args;
    // The pointers refer to the strings in argv, which must stay unchanged until the exec; execvp
    // needs the null at the end.
    for (const std::string& word : argv)
        args.push_back(const_cast<char*>(word.c_str()));
    args.push_back(nullptr);

    // The grandchild reports a failed exec through this pipe; a successful exec closes it.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0)
        return false;

    const pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        // The intermediate child exits at once, so the viewer is adopted by init and never
        // lingers as a zombie of ours, and we need not wait for the viewer itself.
        close(report[0]);
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            // A session of its own cuts the viewer off from our controlling terminal and its
            // signals.
            setsid();
            execvp(args[0], args.data());
            // Saved first, since write may change errno.
            const int error = errno;
            [[maybe_unused]] ssize_t n = write(report[1], &error, sizeof error);
            // Unlike exit, this runs no exit handlers and does not flush stdio buffers copied from
            // the parent.
            _exit(127);
        }
        if (grandchild < 0) {
            const int error = errno;
            [[maybe_unused]] ssize_t n = write(report[1], &error, sizeof error);
        }
        _exit(0);
    }

    // Our own write end must be closed, or the read below would never see the end of the pipe.
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t got;
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    // No bytes means that the exec closed the pipe. An error number or a failed read counts as not
    // started.
    return got == 0;
}

bool OpenWrittenListing(bool written, const std::string& path)
{
    if (!written) {
        std::string text = LoadResString(kErrorWritingFileString);
        // The path is inserted as plain text, so percent signs in it are not taken for formats.
        const std::string::size_type at = text.find("%s");
        if (at != std::string::npos)
            text.replace(at, 2, path);
        MessageBox(text, LoadResString(kErrorMessageCaptionString), mbOK, miError);
        return false;
    }
    return GetListingViewer().Open(path);
}
