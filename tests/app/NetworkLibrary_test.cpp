// The network library, opened on its first call, brings a second TLS library along (GnuTLS, which
// its RTMP and LDAP parts link). That one is not set up as it loads, and whatever does use it can
// still set it up.

#include <curl/curl.h>
#include <dlfcn.h>

#include <gtest/gtest.h>

#include <cstddef>

namespace {

// GnuTLS's own values, as its header gives them.
constexpr int gnutlsNonce = 0;        // GNUTLS_RND_NONCE
constexpr int gnutlsNotSetUp = -402;  // GNUTLS_E_LIB_IN_ERROR_STATE

TEST(NetworkLibrary, TheTlsLibraryItBringsAlongIsNotSetUpAsItLoadsButCanBe) {
    ASSERT_EQ(curl_global_init(CURL_GLOBAL_DEFAULT), CURLE_OK);
    void* gnutls = ::dlopen("libgnutls.so.30", RTLD_NOW | RTLD_NOLOAD);
    if (gnutls == nullptr) {
        curl_global_cleanup();
        GTEST_SKIP() << "this system's libcurl brings no GnuTLS";
    }
    const auto random = reinterpret_cast<int (*)(int, void*, std::size_t)>(::dlsym(gnutls, "gnutls_rnd"));
    const auto setUp = reinterpret_cast<int (*)()>(::dlsym(gnutls, "gnutls_global_init"));
    const auto tearDown = reinterpret_cast<void (*)()>(::dlsym(gnutls, "gnutls_global_deinit"));
    ASSERT_TRUE(random && setUp && tearDown);

    unsigned char bytes[8];
    EXPECT_EQ(random(gnutlsNonce, bytes, sizeof bytes), gnutlsNotSetUp);
    ASSERT_EQ(setUp(), 0);
    EXPECT_EQ(random(gnutlsNonce, bytes, sizeof bytes), 0);
    tearDown();
    ::dlclose(gnutls);
    curl_global_cleanup();
}

}  // namespace
