/*
 * Opens the window module from the executable's folder once and hands out function addresses from
 * it. Load and Entry share the static in Module(), which keeps either the handle or the reason for
 * failure, so later calls repeat the first outcome. Check runs the same Open on a handle of its
 * own and leaves that static alone.
 */
#include "engine/core/WindowModule.h"

#include <dlfcn.h>

#include <mutex>

namespace engine {

namespace {

struct Loaded {
    void* handle = nullptr;
    std::string why;
};

// Opens `file` and checks its version: the handle, or null with `why` set.
void* Open(const std::filesystem::path& file, std::string& why) {
    // Only an absolute path: the loader must never search LD_LIBRARY_PATH or the working folder.
    if (!file.is_absolute()) {
        why = "cannot load the window module \"" + file.string() + "\": not an absolute path";
        return nullptr;
    }
    // RTLD_NOW binds undefined functions here, so an unresolved one fails with a message now and
    // not in the middle of a later call.
    void* h = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        // dlerror clears its message when read, so it is called once and kept.
        const char* e = dlerror();
        why = "cannot load the window module \"" + file.string() + "\": " + (e ? e : "unknown error");
        return nullptr;
    }
    using AbiFn = int (*)();
    auto abi = reinterpret_cast<AbiFn>(dlsym(h, LUMBER_WINDOW_MODULE_ABI_ENTRY));
    if (!abi || abi() != WindowModule::kAbi) {
        why = "the window module \"" + file.string() + "\" was built for another version of the game";
        dlclose(h);
        return nullptr;
    }
    return h;
}

Loaded& Module() {
    static Loaded loaded;
    static std::once_flag once;
    std::call_once(once, [] { loaded.handle = Open(WindowModule::DefaultPath(), loaded.why); });
    return loaded;
}

}  // namespace

std::filesystem::path WindowModule::DefaultPath() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // The empty path is not absolute, so Open refuses it and Load reports a reason.
    if (ec || exe.empty()) return {};
    return exe.parent_path() / kFileName;
}

bool WindowModule::Load(std::string& why) {
    Loaded& m = Module();
    if (!m.handle) why = m.why;
    return m.handle != nullptr;
}

void* WindowModule::Entry(const char* name, std::string& why) {
    if (!Load(why)) return nullptr;
    void* f = dlsym(Module().handle, name);
    if (!f) why = std::string("the window module has no entry \"") + name + "\"";
    return f;
}

bool WindowModule::Check(const std::filesystem::path& file, std::string& why) {
    void* h = Open(file, why);
    // dlopen counts references, so this close does not unload a copy Module() already holds.
    if (h) dlclose(h);
    return h != nullptr;
}

}  // namespace engine
