#pragma once

// "我的Tuneo豆": the partner beans the owner can spend (100 beans pay 1 yuan) with the date they expire,
// in a pink block whose tap opens the bean records, and under it the fixed explanation of the beans. The
// balance is asked for once, when the page loads; refusals leave "0" and the empty expiry line, a
// transport failure says so in an alert. The page's request ends with it, so a late reply never reaches
// a page that is gone.

#include "core/xBaseViewController.h"
#include "platform/ui/font.h"
#include "platform/ui/text_style.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {
class Label;
class ScrollView;
class TextView;
class View;
}

class MyTuneoDouViewController : public xBaseViewController {
public:
    static constexpr std::int64_t kSumaryTag = 2018;
    static constexpr const char* kSumaryAction = "TuneoDouServer/TuneoDou/GetSumary";

    void viewDidLoad() override;

    void createBody();
    // Puts the explanation directly under `block`.
    void textDescription(const platform::View& block);
    // The height of `text` laid out `width` wide in the font and paragraph style, up to the next point.
    static double getHeightOfFont(const platform::Font& font, double width, const platform::ParagraphStyle& style,
        std::string_view text);
    // Opens the bean records.
    void tapAction();

    void sendGetSumaryRequest();
    void clearRequest() { cancelRequest(); }

    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    // Holds the block and the explanation.
    std::shared_ptr<platform::ScrollView> bodyView;
    std::shared_ptr<platform::View> balanceBlock;
    std::shared_ptr<platform::Label> valueLabel;
    std::shared_ptr<platform::Label> dateLabel;
    std::shared_ptr<platform::TextView> descriptionView;

    // The explanation, its lines separated by line breaks.
    static const std::string& explanationText();
};
