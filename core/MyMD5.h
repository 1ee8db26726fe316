#pragma once

#include <string>
#include <string_view>

// The digest that signs every request: 32 upper-case hexadecimal digits of the MD5 of the text's
// UTF-8 bytes (up to the first zero byte).
class MyMD5 {
public:
    static std::string md5(std::string_view text);
};
