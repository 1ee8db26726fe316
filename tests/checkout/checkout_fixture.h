/*
 * Sets up every checkout test with the same session and one RSA key pair shared by signer and
 * checker. CheckoutTest::SetUp connects Alipay with the private half from testKeys, and
 * verifySignature checks what the engine signed using the public half. percentDecode undoes the
 * escaping the order string puts on that signature before it is verified. The address, reply and
 * commodity helpers build the records and JSON replies the pages read, and alertMessage turns the
 * top alert into comparable text.
 */
#pragma once

// The checkout page tests' fixture: a logged-in owner with a session token, sample address records and
// commodity data, a throwaway RSA key pair for the Alipay signature, and small readers for what the
// pages sent.

#include "support/page_test.h"

#include "checkout/VornPayEngine.h"
#include "core/UserSqlList.h"
#include "core/xBaseViewController.h"
#include "platform/foundation/crypto.h"
#include "platform/foundation/user_defaults.h"
#include "platform/foundation/value.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace checkout_test {

using platform::Value;

// A 1024-bit key pair made once per test program; never stored anywhere.
struct TestKeyPair {
    std::string privateKeyPkcs8Base64;
    std::string publicKeyDer;
};

inline const TestKeyPair& testKeys()
{
    // Generated on first use and kept in a function-local static, so every test in the program
    // signs and verifies with the same pair. The language guarantees this first initialization
    // runs once, even across threads.
    static const TestKeyPair keys = [] {
        TestKeyPair pair;
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_RSA_gen(1024), EVP_PKEY_free);
        std::unique_ptr<PKCS8_PRIV_KEY_INFO, decltype(&PKCS8_PRIV_KEY_INFO_free)> info(EVP_PKEY2PKCS8(key.get()),
            PKCS8_PRIV_KEY_INFO_free);
        unsigned char* der = nullptr;
        // With der null, i2d allocates the output buffer itself, which is freed with OPENSSL_free
        // once it has been copied.
        int length = i2d_PKCS8_PRIV_KEY_INFO(info.get(), &der);
        pair.privateKeyPkcs8Base64 = platform::base64Encode(std::string(reinterpret_cast<char*>(der), static_cast<std::size_t>(length)));
        OPENSSL_free(der);
        // Reset so the next i2d allocates a fresh buffer instead of writing through the freed
        // pointer.
        der = nullptr;
        // The public key is written as SubjectPublicKeyInfo DER, the form d2i_PUBKEY reads back in
        // verifySignature.
        length = i2d_PUBKEY(key.get(), &der);
        pair.publicKeyDer = std::string(reinterpret_cast<char*>(der), static_cast<std::size_t>(length));
        OPENSSL_free(der);
        return pair;
    }();
    return keys;
}

inline bool verifySignature(const std::string& data, const std::string& signatureBase64)
{
    auto signature = platform::base64Decode(signatureBase64);
    // Text that is not valid base64 counts as a failed check.
    if (!signature)
        return false;
    const std::string& der = testKeys().publicKeyDer;
    // d2i_PUBKEY advances the pointer it is given, so a separate cursor is passed rather than the
    // string's own data.
    const unsigned char* cursor = reinterpret_cast<const unsigned char*>(der.data());
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(d2i_PUBKEY(nullptr, &cursor, static_cast<long>(der.size())),
        EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // Verifies with SHA-1 and the RSA key. EVP_DigestVerify returns 1 only for a matching
    // signature, and any other result, including an error, gives false.
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
               reinterpret_cast<const unsigned char*>(data.data()), data.size())
        == 1;
}

inline std::string percentDecode(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A percent sign followed by two characters becomes one byte read as hex, so ab%2Bc gives
        // ab+c. A percent sign in the last two positions is copied as it is.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

inline Value address(const std::string& id, const std::string& isDefault, const std::string& name = "王小贝")
{
    return Value::object({
        { "consignee_id", id },
        { "receiveUserName", name },
        { "receiveUserTel", "13800138000" },
        { "provice", "北京市" },
        { "provicecode", "110000" },
        { "city", "市辖区" },
        { "citycode", "110100" },
        { "deliveryArea", "东城区" },
        { "deliveryAreacode", "110101" },
        { "deliveryAddress", "东四北大街107号" },
        { "deliveryZip", "100007" },
        { "isdefult", isDefault },
        { "pay_username", "王小贝" },
        { "pay_usertel", "13800138000" },
    });
}

// Wraps data in the ResultCode, Message and Data envelope and returns it as JSON text; code
// defaults to 1000.
inline std::string reply(const Value& data, int code = 1000, const std::string& message = "")
{
    return Value::object({ { "ResultCode", code }, { "Message", message }, { "Data", data } }).dump();
}

// One product with two SKUs whose prices, colours and sizes all differ.
inline Value commodity()
{
    return Value::object({
        { "Id", 2001 },
        { "ProductName", "春季新款连衣裙" },
        { "Image_300_300", "" },
        { "SellPrice", "59.90" },
        { "Postage", "8.00" },
        { "Gifts", Value::array() },
        { "Skus", Value::array({
            Value::object({ { "Id", 30011 }, { "Price", "59.90" }, { "Color_Basetitle", "颜色" }, { "Color_Title", "玫红" },
                { "Unit_Title", "M" }, { "Unit_Basetitle", "尺码" } }),
            Value::object({ { "Id", 30012 }, { "Price", "62.90" }, { "Color_Basetitle", "颜色" }, { "Color_Title", "藏青" },
                { "Unit_Title", "L" }, { "Unit_Basetitle", "尺码" } }),
        }) },
    });
}

// A page standing where a purchase starts, known by the class name the pay pages go back to.
class StartPage : public xBaseViewController {
public:
    explicit StartPage(std::string name = "S_CommodityDetailVC")
        : m_name(std::move(name))
    {
    }
    // Reports the chosen name instead of its own class, so pay pages that look back for a class
    // name find this page; the wallet test passes ConfirmOrderViewController.
    std::string className() const override { return m_name; }

private:
    std::string m_name;
};

class CheckoutTest : public test_support::PageTest {
protected:
    // Runs after the page test's own SetUp and fills the session token, store and login defaults.
    // It then connects Alipay with the test private key, which individual cases may replace.
    void SetUp() override
    {
        PageTest::SetUp();
        auto& session = UserSqlList::shareUserSqlList();
        session.m_token = "TOKEN1";
        session.m_storeID = 88;
        session.m_storeName = "小贝的店";
        session.m_commitActivityid = "0";
        session.m_commitOrderStyleid = "0";
        auto& defaults = platform::UserDefaults::standard();
        defaults.setBool("ISLOGIN", true);
        defaults.setString("USER", "13800138000");
        VornPayEngine::connectAliPayWithSchema("brightstall", "2088000000000000", "pay@pockabell.example",
            testKeys().privateKeyPkcs8Base64, "");
    }

    std::string alertMessage() const
    {
        auto alert = driver.topAlert();
        // Returns (no alert) when no alert is showing, so a mismatch prints a readable value
        // instead of touching a missing alert.
        return alert ? alert->message() : std::string("(no alert)");
    }
};

}
