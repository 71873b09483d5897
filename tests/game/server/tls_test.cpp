/*
 * Checks how a web request ends when the address cannot be trusted or used: an HTTPS server with a
 * self-signed certificate, then a file address. Each test points the shared ServerManager at its
 * address, sends a Test message and steps the headless app until the callback has written the
 * result into local variables. In the first test the server listens on a thread of its own while
 * the test thread steps the app. Both expect code -1 and a message that names the cause.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <string>
#include <thread>

#include "TestSupport.h"
#include "game/server/ServerManager.h"
#include "game/server/ToServer.h"

namespace brisvane {
namespace {

// A self-signed certificate for 127.0.0.1: well formed, but no authority vouches for it.
struct SelfSigned {
    SelfSigned() {
        key = EVP_EC_gen("P-256");
        cert = X509_new();
        // The field counts from zero, so 2 means X.509 version 3, the version that allows the
        // extension added below.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        // Valid from a minute ago for an hour, so the dates are not a reason to refuse it.
        X509_gmtime_adj(X509_getm_notBefore(cert), -60);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Issuer equals subject, which with the certificate's own key signing it makes it
        // self-signed.
        X509_set_issuer_name(cert, name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
        X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1");
        X509_add_ext(cert, san, -1);
        // X509_add_ext stored a copy, so this one is still ours to free.
        X509_EXTENSION_free(san);
        // Signing comes last because the signature covers the fields set above.
        X509_sign(cert, key, EVP_sha256());
    }
    ~SelfSigned() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
};

TEST(TlsTest, UnverifiableCertificateIsRefused) {
    engine::test::HeadlessApp app;
    SelfSigned identity;
    ASSERT_NE(identity.key, nullptr);
    httplib::SSLServer server(identity.cert, identity.key);
    ASSERT_TRUE(server.is_valid());
    int hits = 0;
    server.Post(".*", [&hits](const httplib::Request&, httplib::Response& response) {
        ++hits;
        response.set_content(R"({"code":0,"data":{}})", "application/json");
    });
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();

    ServerManager* manager = ServerManager::GetSharedInstance();
    manager->SetConnectURL("https://127.0.0.1:" + std::to_string(port) + "/api");
    // 99 marks "no answer yet"; the wait below ends once the callback overwrites it.
    int code = 99;
    std::string message;
    manager->Send(std::make_unique<WebProtocol::ToServer::Test>(), [&](WebProtocol::Response& response) {
        code = response.code;
        message = response.message;
    });
    EXPECT_TRUE(test::StepUntil(app, [&] { return code != 99; }));
    // listen_after_bind returns only after stop, so joining first would hang.
    server.stop();
    thread.join();
    EXPECT_EQ(code, -1);
    EXPECT_NE(message.find("certificate"), std::string::npos) << message;
    // Zero hits shows the refusal came during the handshake, before any request reached the
    // handler.
    EXPECT_EQ(hits, 0);
}

TEST(TlsTest, OnlyHttpAddressesAreUsed) {
    engine::test::HeadlessApp app;
    ServerManager* manager = ServerManager::GetSharedInstance();
    manager->SetConnectURL("file:///etc/hostname");
    int code = 99;
    std::string message;
    manager->Send(std::make_unique<WebProtocol::ToServer::Test>(), [&](WebProtocol::Response& response) {
        code = response.code;
        message = response.message;
    });
    EXPECT_TRUE(test::StepUntil(app, [&] { return code != 99; }));
    EXPECT_EQ(code, -1);
    EXPECT_NE(message.find("file"), std::string::npos) << message;
}

}  // namespace
}  // namespace brisvane
