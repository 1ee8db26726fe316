/*
 * Creates and configures plain labels, and measures text through the platform text-measuring
 * service. The two measurements use the same service and differ in two ways: boundingRectWithSize
 * measures the label's own text and font and adds the truncation option, while getSizeWithString
 * takes any text and font and returns only the height.
 */
#include "core/UILabelKRB.h"

#include "platform/ui/text_measure.h"

std::shared_ptr<platform::Label> creatALabelWithFrame(const platform::Rect& frame, std::string text,
    const platform::Font& font, const platform::Color& textColor, std::optional<platform::Color> backgroundColor)
{
    // Each call makes a new label; nothing is cached or shared between calls.
    auto label = std::make_shared<platform::Label>();
    label->setFrame(frame);
    label->setText(std::move(text));
    label->setFont(font);
    label->setTextColor(textColor);
    label->setBackgroundColor(backgroundColor);
    return label;
}

platform::Size boundingRectWithSize(const platform::Label& label, platform::Size size)
{
    using namespace platform::DrawingOption;
    return platform::TextMeasure::boundingSize(label.text(), label.font(), size,
        UsesLineFragmentOrigin | UsesFontLeading | TruncatesLastVisibleLine);
}

double getSizeWithString(std::string_view text, platform::Size size, const platform::Font& font)
{
    using namespace platform::DrawingOption;
    // The width of the measured size is dropped; only the height is returned.
    return platform::TextMeasure::boundingSize(text, font, size, UsesLineFragmentOrigin | UsesFontLeading).height;
}
