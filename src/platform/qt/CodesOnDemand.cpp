/*
 * Opens the codes module at most once per process and shares the result through a mutex-guarded
 * Loader. The first codesModule() call tries each candidate file in order and keeps the first one
 * whose entry point returns an interface. If every candidate fails, it logs the reasons together
 * and keeps null. useCodesModuleFile() clears that outcome, so the next call opens only the chosen
 * file.
 */
#include "platform/qt/CodesOnDemand.h"

#include "platform/LibraryOnDemand.h"
#include "platform/Log.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

namespace norvanta::platform {

namespace {

// Where the build put the module and its file name, given by CMake.
#ifndef NORVANTA_CODES_MODULE_PATH
#error "NORVANTA_CODES_MODULE_PATH names the codes module of the build"
#endif
constexpr const char* builtModulePath = NORVANTA_CODES_MODULE_PATH;

// All four fields are read and written only under `mutex`; `tried` stays true after a failure, so
// a failed load is not retried until useCodesModuleFile() resets it.
struct Loader {
    std::mutex mutex;
    bool tried = false;
    const codes::Codes* module = nullptr;
    std::string onlyFile;  // the tests' choice; empty: look for it
};

Loader& loader() {
    static Loader instance;
    return instance;
}

// With the executable at /a/bin/app and a built path of /b/m.so this gives ["/a/bin/m.so",
// "/b/m.so"]; if /proc/self/exe cannot be read, only "/b/m.so".
std::vector<std::string> candidateFiles() {
    const std::filesystem::path built(builtModulePath);
    std::vector<std::string> files;
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        files.push_back((executable.parent_path() / built.filename()).string());
    }
    // The built path is skipped only when it is textually identical to the first entry, so the
    // same file is not tried twice.
    if (files.empty() || files.front() != built.string()) {
        files.push_back(built.string());
    }
    return files;
}

// The module in `file`, or null with the reason in `reason`.
const codes::Codes* open(const std::string& file, std::string& reason) {
    void* handle = LibraryOnDemand::open(file, reason);
    if (handle == nullptr) return nullptr;
    const auto entry = reinterpret_cast<codes::EntryPoint>(::dlsym(handle, codes::entryPointName));
    if (entry == nullptr) {
        const char* error = ::dlerror();
        reason = error != nullptr ? error : "no entry point";
        return nullptr;
    }
    // A null from the entry point for this interface version is reported as a module of another
    // version.
    const codes::Codes* module = entry(codes::interfaceVersion);
    if (module == nullptr) {
        reason = "built for another version of the application";
    }
    return module;
}

}  // namespace

const codes::Codes* codesModule() {
    Loader& l = loader();
    std::lock_guard lock(l.mutex);
    if (l.tried) {
        return l.module;
    }
    l.tried = true;
    const std::vector<std::string> files = l.onlyFile.empty() ? candidateFiles() : std::vector{l.onlyFile};
    std::string failures;
    for (const std::string& file : files) {
        std::string reason;
        l.module = open(file, reason);
        if (l.module != nullptr) {
            return l.module;
        }
        // dlopen's own reasons mostly begin with the file already.
        failures += (failures.empty() ? "" : "; ") + (reason.starts_with(file) ? reason : file + ": " + reason);
    }
    log("Codes", "QR codes and the camera are unavailable, the codes module could not be loaded: " + failures);
    return nullptr;
}

void useCodesModuleFile(std::string file) {
    Loader& l = loader();
    std::lock_guard lock(l.mutex);
    l.onlyFile = std::move(file);
    // Clearing `tried` makes the next codesModule() load again, from `onlyFile` alone or from the
    // search when it is empty.
    l.tried = false;
    l.module = nullptr;
}

}  // namespace norvanta::platform
