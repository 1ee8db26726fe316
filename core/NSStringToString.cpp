/*
 * Builds JSON text by recursion: jsonStringWithObject picks the writer by the value's kind, and
 * the array and object writers call it back for each element, so nesting of any depth comes out in
 * one pass. The two measuring functions choose by system version between a one-line size and a
 * layout within a bound, and round up in both cases.
 */
#include "core/NSStringToString.h"

#include "platform/foundation/readings.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_measure.h"

#include <cmath>
#include <limits>

namespace {

// Versions 7 and up measure with a wrapping layout; below that, text is measured as one line.
bool measuresWithLayout()
{
    return platform::Device::current().systemVersionNumber() >= 7;
}

}

std::string jsonStringWithString(std::string_view text)
{
    return platform::Value(text).dump();
}

std::string jsonStringWithArray(const platform::Array& array)
{
    std::string out = "[";
    bool first = true;
    for (auto& element : array) {
        auto text = jsonStringWithObject(element);
        // A null element gives no text and is skipped; first stays true until something is
        // written, so [null, 1] gives ["1"] with no leading comma.
        if (!text)
            continue;
        if (!first)
            out += ',';
        out += *text;
        first = false;
    }
    out += ']';
    return out;
}

std::string jsonStringWithDictionary(const platform::Object& dictionary)
{
    std::string out = "{";
    bool first = true;
    for (auto& [key, value] : dictionary) {
        auto text = jsonStringWithObject(value);
        if (!text)
            continue;
        if (!first)
            out += ',';
        out += jsonStringWithString(key);
        out += ':';
        out += *text;
        first = false;
    }
    out += '}';
    return out;
}

std::optional<std::string> jsonStringWithObject(const platform::Value& value)
{
    if (value.isString())
        return jsonStringWithString(value.asString());
    if (value.isObject())
        return jsonStringWithDictionary(value.asObject());
    if (value.isArray())
        return jsonStringWithArray(value.asArray());
    // Numbers and booleans go through the string writer, so they come out quoted.
    if (value.isNumber() || value.isBool())
        return jsonStringWithString(platform::describe(value));
    return std::nullopt;
}

double getHeightOfFont(std::string_view text, const platform::Font& font, double width,
    const platform::ParagraphStyle& paragraphStyle)
{
    if (!measuresWithLayout())
        return std::ceil(platform::TextMeasure::lineSize(text, font).height);
    return platform::TextMeasure::roundedHeight(text, font, width, paragraphStyle);
}

double getWidthOfFont(std::string_view text, const platform::Font& font, double height)
{
    if (!measuresWithLayout())
        return std::ceil(platform::TextMeasure::lineSize(text, font).width);
    platform::ParagraphStyle wrapping;
    wrapping.lineBreakMode = platform::LineBreakMode::WordWrap;
    platform::TextAttributes attributes = platform::TextAttributes::withFont(font);
    attributes.paragraphStyle = wrapping;
    platform::AttributedString measured { std::string(text), attributes };
    // An infinite width with the caller's height leaves only the height to bound the layout; the
    // width the layout needs is then rounded up.
    platform::Size limit { std::numeric_limits<double>::infinity(), height };
    return std::ceil(platform::TextMeasure::boundingSize(measured, limit).width);
}
