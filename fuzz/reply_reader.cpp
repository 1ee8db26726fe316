// The reply reader: any bytes from the server read without fault, every reading of the result works,
// and what was read writes out as strict JSON that reads back equal. The UTF-8 check that replies pass
// first agrees with a plain decoder.

#include "core/ServerReply.h"
#include "fuzz/fuzz_check.h"
#include "platform/foundation/readings.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Decodes each sequence and checks its range: the definition, slowly.
bool plainUtf8Check(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = byte < 0x80 ? 1 : (byte & 0xE0) == 0xC0 ? 2 : (byte & 0xF0) == 0xE0 ? 3 : (byte & 0xF8) == 0xF0 ? 4 : 0;
        if (length == 0 || i + length > text.size())
            return false;
        std::uint32_t codePoint = length == 1 ? byte : byte & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            codePoint = codePoint << 6 | (next & 0x3F);
        }
        static constexpr std::uint32_t kSmallest[] = { 0, 0, 0x80, 0x800, 0x10000 };
        if (codePoint < kSmallest[length] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

void readEverything(const platform::Value& value, int budget)
{
    if (budget <= 0)
        return;
    (void)platform::integerValue(value);
    (void)platform::doubleValue(value);
    (void)platform::boolValue(value);
    (void)platform::describe(value);
    (void)platform::stringOrEmpty(value);
    for (const auto& element : value.asArray())
        readEverything(element, budget - 1);
    for (const auto& [key, member] : value.asObject()) {
        FUZZ_CHECK(value.find(key) != nullptr);
        readEverything(member, budget - 1);
    }
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    FUZZ_CHECK(platform::isValidUtf8(text) == plainUtf8Check(text));
    ServerReply reply = ServerReply::fromText(text);
    (void)reply.totalCount();
    (void)reply.message();
    (void)reply.data().size();
    readEverything(reply.root, 64);

    if (!reply.root.isNull()) {
        std::string written = reply.root.dump();
        auto back = platform::Value::parse(written);
        FUZZ_CHECK(back.has_value());
        FUZZ_CHECK(*back == reply.root);

        // Copies of the tree and of one of its parts share the reply's block: they must read the same
        // once the reply is gone, and a change to a copy must not reach the other.
        platform::Value copy = reply.root;
        const platform::Value& first = reply.root.isArray() ? reply.root[0]
            : reply.root.size() > 0                        ? reply.root.asObject().begin()->second
                                                           : reply.root;
        platform::Value part = first;
        std::string partText = part.dump();
        reply = ServerReply();
        part["changed"] = true;
        FUZZ_CHECK(copy.dump() == written);
        FUZZ_CHECK(part.isObject() || part.dump() == partText);
    }
    return 0;
}
