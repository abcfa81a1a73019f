/*
 * Loads an optional shared library at run time instead of linking it: dlopen with RTLD_NOW
 * resolves all its symbols at once and RTLD_LOCAL keeps them from other libraries. The constructor
 * opens the library and logs a failure once; resolve looks up each function and records a missing
 * name, and complete reports whether everything needed is there, logging the recorded name.
 */
#include "platform/LibraryOnDemand.h"

#include "platform/Log.h"

#include <dlfcn.h>

namespace norvanta::platform {

void* LibraryOnDemand::open(const std::string& fileName, std::string& reason) {
    // Never closed: the library's threads, handles and callbacks live until the process ends.
    void* handle = ::dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        const char* error = ::dlerror();
        // Without a loader message the file name stands as the reason.
        reason = error != nullptr ? error : fileName;
    }
    return handle;
}

LibraryOnDemand::LibraryOnDemand(const char* fileName, const char* logType, const char* label)
    : fileName_(fileName), logType_(logType), label_(label) {
    std::string reason;
    handle_ = open(fileName_, reason);
    if (handle_ == nullptr) log(logType_, label_ + " could not be loaded: " + reason);
}

// Without a handle every lookup is null, so each resolve records its name as missing.
void* LibraryOnDemand::symbol(const char* name) const { return handle_ != nullptr ? ::dlsym(handle_, name) : nullptr; }

bool LibraryOnDemand::complete(const char* user) const {
    if (handle_ == nullptr) return false;
    // missing_ holds the name from the latest resolve that found nothing.
    if (missing_.empty()) return true;
    log(logType_, label_ + " lacks a call the " + user + " uses: " + missing_ + " (" + fileName_ + ")");
    return false;
}

}  // namespace norvanta::platform
