// libsecret, loaded when the process first calls it rather than with the process.
//
// libsecret brings GIO, GObject, libgcrypt and what they need, which take longer to map and
// relocate than they are worth at start: nothing before the first frame of a new device asks the
// keychain. The application's executables link this file's definitions of the calls the keychain
// makes (libsecret's and the few of GIO and GObject around them); with the linker's --as-needed,
// none of those libraries is then a dependency of the executable, and the first call opens
// libsecret, with its dependencies, by dlopen. Everything else about the calls is the libraries'
// own: each one forwards to the function of the same name.
//
// Only calls with fixed arguments are here; the keychain uses the forms of libsecret's calls that
// take their attributes as a table, never the variadic ones, so that every call forwards exactly.
// GLib itself is no part of this: Qt's core library needs it, so it is loaded anyway.
//
// Should the library be missing, every call fails the way libsecret reports a failure (a GError
// that says the library could not be loaded, a null value), and one log line says why.

#include "platform/LibraryOnDemand.h"

#include <libsecret/secret.h>

#include <string>

#ifndef NORVANTA_SECRET_LIBRARY
// libsecret's ABI version has been 0 since its first stable release.
#define NORVANTA_SECRET_LIBRARY "libsecret-1.so.0"
#endif

namespace {

constexpr const char* libraryName = NORVANTA_SECRET_LIBRARY;

gboolean unavailable(GError** error);

// Each call: its name, result, parameters, the arguments it forwards, and what it gives when the
// library is missing.
#define NORVANTA_SECRET_CALLS(X)                                                                        \
    X(secret_password_storev_binary_sync, gboolean,                                                     \
      (const SecretSchema* schema, GHashTable* attributes, const gchar* collection, const gchar* label, \
       SecretValue* value, GCancellable* cancellable, GError** error),                                  \
      (schema, attributes, collection, label, value, cancellable, error), unavailable(error))           \
    X(secret_password_lookupv_binary_sync, SecretValue*,                                                \
      (const SecretSchema* schema, GHashTable* attributes, GCancellable* cancellable, GError** error),  \
      (schema, attributes, cancellable, error), (unavailable(error), nullptr))                          \
    X(secret_password_clearv_sync, gboolean,                                                            \
      (const SecretSchema* schema, GHashTable* attributes, GCancellable* cancellable, GError** error),  \
      (schema, attributes, cancellable, error), unavailable(error))                                     \
    X(secret_value_new, SecretValue*, (const gchar* secret, gssize length, const gchar* contentType),   \
      (secret, length, contentType), nullptr)                                                           \
    X(secret_value_get, const gchar*, (SecretValue * value, gsize * length), (value, length), nullptr)  \
    X(secret_value_unref, void, (gpointer value), (value), void())                                      \
    X(g_cancellable_new, GCancellable*, (), (), nullptr)                                                \
    X(g_cancellable_cancel, void, (GCancellable * cancellable), (cancellable), void())                  \
    X(g_object_unref, void, (gpointer object), (object), void())

struct Library {
#define NORVANTA_SECRET_POINTER(name, result, parameters, arguments, failure) result(*name) parameters = nullptr;
    NORVANTA_SECRET_CALLS(NORVANTA_SECRET_POINTER)
#undef NORVANTA_SECRET_POINTER
    bool loaded = false;
};

// Opened once, by whichever thread calls first.
const Library& library() {
    static const Library instance = [] {
        norvanta::platform::LibraryOnDemand opened(libraryName, "Keychain", "libsecret");
        Library l;
        // Looked up through the handle, the names of GIO and GObject resolve in the libraries that
        // libsecret itself depends on.
#define NORVANTA_SECRET_RESOLVE(name, result, parameters, arguments, failure) opened.resolve(l.name, #name);
        NORVANTA_SECRET_CALLS(NORVANTA_SECRET_RESOLVE)
#undef NORVANTA_SECRET_RESOLVE
        if (!opened.complete("keychain")) return Library{};
        l.loaded = true;
        return l;
    }();
    return instance;
}

gboolean unavailable(GError** error) {
    g_set_error_literal(error, g_quark_from_static_string("norvanta-keychain-library"), 0,
                        "the keychain library (libsecret) could not be loaded");
    return FALSE;
}

}  // namespace

// Hidden: these definitions serve this executable's own calls and never stand in for the calls of
// libsecret, GIO or GObject to themselves or to each other.
#define NORVANTA_HIDDEN __attribute__((visibility("hidden")))

extern "C" {

#define NORVANTA_SECRET_FORWARD(name, result, parameters, arguments, failure) \
    NORVANTA_HIDDEN result name parameters {                                  \
        const Library& l = library();                                         \
        return l.loaded ? l.name arguments : failure;                         \
    }
NORVANTA_SECRET_CALLS(NORVANTA_SECRET_FORWARD)
#undef NORVANTA_SECRET_FORWARD

}  // extern "C"
