#pragma once

// The app's string table lookup. The app ships no translations yet, so every key stands for itself;
// pages still go through here where a text is meant to be translatable ("提示", "请输入号码 !", "完成").

#include <string>
#include <string_view>

inline std::string localizedText(std::string_view key)
{
    return std::string(key);
}
