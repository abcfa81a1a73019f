#include "platform/LibraryOnDemand.h"

#include "platform/Log.h"

#include <dlfcn.h>

namespace norvanta::platform {

LibraryOnDemand::LibraryOnDemand(const char* fileName, const char* logType, const char* label)
    : fileName_(fileName), logType_(logType), label_(label) {
    // Never closed: the library's threads, handles and callbacks live until the process ends.
    handle_ = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* reason = ::dlerror();
        log(logType_, label_ + " could not be loaded: " + (reason != nullptr ? reason : fileName_));
    }
}

void* LibraryOnDemand::symbol(const char* name) const { return handle_ != nullptr ? ::dlsym(handle_, name) : nullptr; }

bool LibraryOnDemand::complete(const char* user) const {
    if (handle_ == nullptr) return false;
    if (missing_.empty()) return true;
    log(logType_, label_ + " lacks a call the " + user + " uses: " + missing_ + " (" + fileName_ + ")");
    return false;
}

}  // namespace norvanta::platform
