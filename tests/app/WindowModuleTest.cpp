/*
 * Checks the rules for loading the window module and, by starting the built program as a child
 * process, when that module is needed. RunCommand gathers the child's output and exit code for the
 * process tests. They cover a headless run that must not load window libraries and a window run
 * that must fail without its module.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/WindowModule.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBuild = LUMBER_BINARY_DIR;

struct ProcessResult {
    int exitCode = -1;
    std::string output;  // stdout and stderr together
};

// popen passes on standard output alone, so the redirect adds the error stream, where loader
// traces and error messages go. The exit code stays -1 if the command can't be started or a signal
// ends it.
ProcessResult RunCommand(const std::string& command) {
    ProcessResult r;
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Only a module of ours, named by an absolute path, is ever loaded.
TEST(WindowModule, ChecksWhatItLoads) {
    enginetest::TempDir dir;
    dir.Write("notelf.so", "just text");
    struct Case {
        fs::path file;
        bool ok;
        const char* why;
    };
    // The last entry is the right file name without a directory, so it is refused for its form,
    // whether or not such a file exists.
    const Case cases[] = {
        {kBuild / engine::WindowModule::kFileName, true, ""},
        {dir.path() / "missing.so", false, "missing.so"},
        {dir.path() / "notelf.so", false, "notelf.so"},
        {fs::path(engine::WindowModule::kFileName), false, "not an absolute path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.string());
        std::string why;
        EXPECT_EQ(engine::WindowModule::Check(c.file, why), c.ok) << why;
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
    }
    EXPECT_EQ(engine::WindowModule::DefaultPath(), kBuild / engine::WindowModule::kFileName);
}

// A headless run maps none of the window, OpenGL or audio libraries.
TEST(WindowModule, HeadlessRunLoadsNoWindowLibraries) {
    enginetest::TempDir dir;
    // LD_DEBUG=files makes the dynamic loader report each library it handles, including ones
    // loaded later with dlopen.
    ProcessResult r = RunCommand("LD_DEBUG=files '" + (kBuild / "lumberlane").string() + "' --headless --frames 1 --data-dir '" +
                          dir.path().string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Proves that the loader trace is present; without it, the searches for absent libraries would
    // pass on empty output.
    EXPECT_NE(r.output.find("libBulletDynamics"), std::string::npos) << "LD_DEBUG shows no libraries";
    for (const char* lib : {"liblumber_window", "libSDL2", "libGL", "libepoxy", "libopenal"})
        EXPECT_EQ(r.output.find(lib), std::string::npos) << lib;
}

// A window run whose module is missing says which file it needs and exits with code 4.
TEST(WindowModule, WindowRunWithoutTheModuleFailsClearly) {
    enginetest::TempDir dir;
    fs::path exe = dir.path() / "lumberlane";
    std::error_code ec;
    // Puts the program in a directory that has no module beside it. A hard link can't cross file
    // systems, so a copy takes its place when linking fails.
    fs::create_hard_link(kBuild / "lumberlane", exe, ec);
    if (ec) fs::copy_file(kBuild / "lumberlane", exe);
    ProcessResult r = RunCommand("DISPLAY=:0 '" + exe.string() + "' --frames 1 --data-dir '" + (dir.path() / "data").string() + "'");
    EXPECT_EQ(r.exitCode, 4) << r.output;
    EXPECT_NE(r.output.find("cannot load the window module \"" + (dir.path() / "liblumber_window.so").string() + "\""),
              std::string::npos)
        << r.output;
    // The message also has to point to the option that works without the module.
    EXPECT_NE(r.output.find("--headless"), std::string::npos) << r.output;
}

}  // namespace
