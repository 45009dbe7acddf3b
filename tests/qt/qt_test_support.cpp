// Settings the Qt tests need from the sanitizer runtime.

// Font configuration keeps a few allocations for the life of the process on purpose.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}
