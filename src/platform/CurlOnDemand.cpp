// libcurl, loaded when the process first calls it rather than with the process.
//
// libcurl and the libraries it needs (TLS, LDAP, SSH, IDN, ...) take longer to map and relocate
// than the rest of the application's start, and nothing before the first frame uses the network.
// The application's executables link this file's definitions of the calls the network client
// makes; with the linker's --as-needed, libcurl is then no dependency of the executable, and the
// first call opens it with dlopen. Everything else about the calls is libcurl's own: each one
// forwards to the library's function of the same name.
//
// Should the library be missing, every call fails the way libcurl reports a failure (an error
// code, a null handle), and one log line says why.

#include "platform/LibraryOnDemand.h"

#include <curl/curl.h>

#include <cstdarg>
#include <mutex>
#include <string>

// The variadic calls (setopt, getinfo) take exactly one argument after the option: a long, a
// pointer or a curl_off_t, all passed alike in one integer register. The forwarding passes it on as
// the same 64 bits.
static_assert(sizeof(long) == sizeof(void*) && sizeof(curl_off_t) == sizeof(void*));

namespace {

// libcurl's ABI version has been 4 since 2006.
constexpr const char* libraryName = "libcurl.so.4";

#define NORVANTA_CURL_CALLS(X)                                                     \
    X(curl_global_init, CURLcode, (long))                                          \
    X(curl_global_cleanup, void, ())                                               \
    X(curl_slist_append, curl_slist*, (curl_slist*, const char*))                  \
    X(curl_slist_free_all, void, (curl_slist*))                                    \
    X(curl_easy_init, CURL*, ())                                                   \
    X(curl_easy_setopt, CURLcode, (CURL*, CURLoption, ...))                        \
    X(curl_easy_perform, CURLcode, (CURL*))                                        \
    X(curl_easy_cleanup, void, (CURL*))                                            \
    X(curl_easy_getinfo, CURLcode, (CURL*, CURLINFO, ...))                         \
    X(curl_easy_reset, void, (CURL*))                                              \
    X(curl_easy_strerror, const char*, (CURLcode))                                 \
    X(curl_multi_init, CURLM*, ())                                                 \
    X(curl_multi_add_handle, CURLMcode, (CURLM*, CURL*))                           \
    X(curl_multi_remove_handle, CURLMcode, (CURLM*, CURL*))                        \
    X(curl_multi_perform, CURLMcode, (CURLM*, int*))                               \
    X(curl_multi_cleanup, CURLMcode, (CURLM*))                                     \
    X(curl_multi_info_read, CURLMsg*, (CURLM*, int*))                              \
    X(curl_multi_poll, CURLMcode, (CURLM*, curl_waitfd*, unsigned int, int, int*)) \
    X(curl_multi_wakeup, CURLMcode, (CURLM*))                                      \
    X(curl_multi_setopt, CURLMcode, (CURLM*, CURLMoption, ...))

struct Library {
#define NORVANTA_CURL_POINTER(name, result, parameters) result(*name) parameters = nullptr;
    NORVANTA_CURL_CALLS(NORVANTA_CURL_POINTER)
#undef NORVANTA_CURL_POINTER
    bool loaded = false;
};

// Opened once, by whichever thread calls first.
const Library& library() {
    static const Library instance = [] {
        norvanta::platform::LibraryOnDemand opened(libraryName, "Network", "libcurl");
        Library l;
#define NORVANTA_CURL_RESOLVE(name, result, parameters) opened.resolve(l.name, #name);
        NORVANTA_CURL_CALLS(NORVANTA_CURL_RESOLVE)
#undef NORVANTA_CURL_RESOLVE
        if (!opened.complete("client")) return Library{};
        l.loaded = true;
        return l;
    }();
    return instance;
}

// The one argument after the option of a variadic call, as the bits it was passed in.
#define NORVANTA_CURL_ONE_ARGUMENT(last)             \
    va_list arguments;                               \
    va_start(arguments, last);                       \
    void* const argument = va_arg(arguments, void*); \
    va_end(arguments)

}  // namespace

// Hidden: these definitions serve this executable's own calls and never stand in for libcurl's
// calls to itself.
#define NORVANTA_HIDDEN __attribute__((visibility("hidden")))

extern "C" {

NORVANTA_HIDDEN CURLcode curl_global_init(long flags) {
    const Library& l = library();
    return l.loaded ? l.curl_global_init(flags) : CURLE_FAILED_INIT;
}

NORVANTA_HIDDEN void curl_global_cleanup() {
    const Library& l = library();
    if (l.loaded) l.curl_global_cleanup();
}

NORVANTA_HIDDEN curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    const Library& l = library();
    return l.loaded ? l.curl_slist_append(list, text) : nullptr;
}

NORVANTA_HIDDEN void curl_slist_free_all(curl_slist* list) {
    const Library& l = library();
    if (l.loaded) l.curl_slist_free_all(list);
}

NORVANTA_HIDDEN CURL* curl_easy_init() {
    const Library& l = library();
    return l.loaded ? l.curl_easy_init() : nullptr;
}

NORVANTA_HIDDEN CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...) {
    NORVANTA_CURL_ONE_ARGUMENT(option);
    const Library& l = library();
    return l.loaded ? l.curl_easy_setopt(curl, option, argument) : CURLE_FAILED_INIT;
}

NORVANTA_HIDDEN CURLcode curl_easy_perform(CURL* curl) {
    const Library& l = library();
    return l.loaded ? l.curl_easy_perform(curl) : CURLE_FAILED_INIT;
}

NORVANTA_HIDDEN void curl_easy_cleanup(CURL* curl) {
    const Library& l = library();
    if (l.loaded) l.curl_easy_cleanup(curl);
}

NORVANTA_HIDDEN CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...) {
    NORVANTA_CURL_ONE_ARGUMENT(info);
    const Library& l = library();
    return l.loaded ? l.curl_easy_getinfo(curl, info, argument) : CURLE_FAILED_INIT;
}

NORVANTA_HIDDEN void curl_easy_reset(CURL* curl) {
    const Library& l = library();
    if (l.loaded) l.curl_easy_reset(curl);
}

NORVANTA_HIDDEN const char* curl_easy_strerror(CURLcode code) {
    const Library& l = library();
    return l.loaded ? l.curl_easy_strerror(code) : "libcurl is not available";
}

NORVANTA_HIDDEN CURLM* curl_multi_init() {
    const Library& l = library();
    return l.loaded ? l.curl_multi_init() : nullptr;
}

NORVANTA_HIDDEN CURLMcode curl_multi_add_handle(CURLM* multi, CURL* curl) {
    const Library& l = library();
    return l.loaded ? l.curl_multi_add_handle(multi, curl) : CURLM_BAD_HANDLE;
}

NORVANTA_HIDDEN CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* curl) {
    const Library& l = library();
    return l.loaded ? l.curl_multi_remove_handle(multi, curl) : CURLM_BAD_HANDLE;
}

NORVANTA_HIDDEN CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    const Library& l = library();
    return l.loaded ? l.curl_multi_perform(multi, running) : CURLM_BAD_HANDLE;
}

NORVANTA_HIDDEN CURLMcode curl_multi_cleanup(CURLM* multi) {
    const Library& l = library();
    return l.loaded ? l.curl_multi_cleanup(multi) : CURLM_BAD_HANDLE;
}

NORVANTA_HIDDEN CURLMsg* curl_multi_info_read(CURLM* multi, int* queued) {
    const Library& l = library();
    return l.loaded ? l.curl_multi_info_read(multi, queued) : nullptr;
}

NORVANTA_HIDDEN CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd* extra, unsigned int extraCount, int timeoutMs,
                                          int* ready) {
    const Library& l = library();
    return l.loaded ? l.curl_multi_poll(multi, extra, extraCount, timeoutMs, ready) : CURLM_BAD_HANDLE;
}

NORVANTA_HIDDEN CURLMcode curl_multi_wakeup(CURLM* multi) {
    const Library& l = library();
    return l.loaded ? l.curl_multi_wakeup(multi) : CURLM_BAD_HANDLE;
}

NORVANTA_HIDDEN CURLMcode curl_multi_setopt(CURLM* multi, CURLMoption option, ...) {
    NORVANTA_CURL_ONE_ARGUMENT(option);
    const Library& l = library();
    return l.loaded ? l.curl_multi_setopt(multi, option, argument) : CURLM_BAD_HANDLE;
}

}  // extern "C"

// GnuTLS comes along with libcurl (its RTMP and LDAP parts link it), though HTTPS here goes through
// OpenSSL and nothing in the application uses GnuTLS. GnuTLS's documented switch for this keeps it
// from setting itself up as it loads, and so from the memory that takes (see docs/startup.md);
// whatever does use it sets it up with gnutls_global_init(), as it always may. GnuTLS looks the name up in the executable, so
// the executables export it.
extern "C" __attribute__((visibility("default"))) int _gnutls_global_init_skip(void) { return 1; }
