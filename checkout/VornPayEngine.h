#pragma once

// The payment engine. So far it only keeps the Alipay merchant settings that the application delegate
// hands it once at launch, for the Alipay payments to come.

#include <string>

class VornPayEngine {
public:
    // The engine's one instance, created on first use.
    static VornPayEngine& sharedInstance()
    {
        static VornPayEngine engine;
        return engine;
    }

    // Stores the app's URL scheme, the merchant partner id, the seller account, the order-signing RSA
    // private key (PKCS#8, base64 in one line) and the result-verifying RSA public key (base64 in one
    // line) for later Alipay payments.
    static void connectAliPayWithSchema(std::string schema, std::string partner, std::string seller,
        std::string RSAPrivateKey, std::string RSAPublicKey)
    {
        auto& engine = sharedInstance();
        engine.m_schema = std::move(schema);
        engine.m_partner = std::move(partner);
        engine.m_seller = std::move(seller);
        engine.m_RSAPrivateKey = std::move(RSAPrivateKey);
        engine.m_RSAPublicKey = std::move(RSAPublicKey);
    }

    const std::string& schema() const { return m_schema; }
    const std::string& partner() const { return m_partner; }
    const std::string& seller() const { return m_seller; }
    const std::string& RSAPrivateKey() const { return m_RSAPrivateKey; }
    const std::string& RSAPublicKey() const { return m_RSAPublicKey; }

    // Tests: forget the stored settings.
    void resetForTests() { *this = VornPayEngine(); }

private:
    VornPayEngine() = default;
    VornPayEngine(const VornPayEngine&) = default;
    VornPayEngine& operator=(const VornPayEngine&) = default;
    VornPayEngine& operator=(VornPayEngine&&) = default;

    std::string m_schema;
    std::string m_partner;
    std::string m_seller;
    std::string m_RSAPrivateKey;
    std::string m_RSAPublicKey;
};
