#pragma once

#include <string>

namespace norvanta::platform {

// A shared library that forwarding definitions open on their first call instead of the process
// linking it (see CurlOnDemand.cpp, SecretOnDemand.cpp): opened with its own symbols kept to
// itself, then each call looked up by name. Whatever fails is said once in the log under
// `logType`: "<label> could not be loaded: <reason>" or "<label> lacks a call the <user> uses".
class LibraryOnDemand {
public:
    LibraryOnDemand(const char* fileName, const char* logType, const char* label);

    // Opens `fileName` for good with its symbols kept to itself; null with the loader's reason in
    // `reason` when it cannot. For callers that say themselves what a failure means.
    static void* open(const std::string& fileName, std::string& reason);

    // Sets `slot` to the library's function `name`, or to null when it has none.
    template <typename Function>
    void resolve(Function*& slot, const char* name) {
        slot = reinterpret_cast<Function*>(symbol(name));
        if (slot == nullptr) missing_ = name;
    }

    // Whether the library opened and had every call resolved so far; logs the first missing one.
    bool complete(const char* user) const;

private:
    void* symbol(const char* name) const;

    void* handle_ = nullptr;
    std::string fileName_;
    std::string logType_;
    std::string label_;
    std::string missing_;
};

}  // namespace norvanta::platform
