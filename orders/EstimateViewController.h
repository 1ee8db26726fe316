#pragma once

// "宝贝评价": the review of one product the owner bought and received. Three star ratings (delivery
// speed, service attitude, product quality), a text of up to 500 characters and up to three photos. On
// submit the photos are uploaded one by one as on the refund form, then the review goes out; on success a
// short toast shows and the page closes. A refused review keeps ratings, text and photos.

#include "orders/PhotoSubmitPage.h"
#include "platform/foundation/value.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/star_rating_view.h"
#include "platform/ui/text_view.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class Label;
}

class EstimateViewController
    : public PhotoSubmitPage
    , public platform::TextViewDelegate
    , public platform::StarRatingViewDelegate {
public:
    static constexpr std::int64_t kReviewTag = 1001;
    static constexpr const char* kReviewAction = "ProductServer/Comments/AddNewComments";
    static constexpr const char* kPrompt = "您的评价对其他买家至关重要";
    static constexpr const char* kMissingRatingText = "请给发货速度、服务态度和产品质量打分";
    static constexpr int kMaxLength = 500;

    ~EstimateViewController() override;

    // Input: the product ("productImage", "productName", "productPrice", "id").
    platform::Value dict;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int expressScore { 0 };
    int serviesScore { 0 };
    int qualityScore { 0 };
    std::string comment;

    const std::array<std::shared_ptr<platform::StarRatingView>, 3>& ratingViews() const { return m_stars; }
    const std::shared_ptr<platform::TextView>& textView() const { return m_textView; }
    const std::shared_ptr<platform::Label>& numOfInput() const { return m_counter; }
    const std::shared_ptr<platform::Button>& submitButton() const { return m_submit; }

    void commitBtnClicked();

    // The review text to send: what the text view holds, or nothing while it still shows the prompt.
    std::string reviewText() const;

    void textViewDidBeginEditing(platform::TextView&) override;
    void textViewDidEndEditing(platform::TextView&) override;
    bool shouldChangeTextInRange(platform::TextView&, platform::TextRange range, const std::string& replacement) override;
    void textViewDidChange(platform::TextView&) override;
    void starRatingViewDidChangeRating(platform::StarRatingView&, int) override;

    void netRequestFinished(NetWebServiceRequest&, const std::string&, const std::string&) override;

private:
    void sendForm(const std::vector<std::string>& imageUrls) override;
    void updateCounter();

    std::shared_ptr<platform::TextView> m_textView;
    std::shared_ptr<platform::Label> m_counter;
    std::array<std::shared_ptr<platform::StarRatingView>, 3> m_stars;
    std::shared_ptr<platform::Button> m_submit;
    std::shared_ptr<platform::AlertView> m_alert;
    bool m_showsPrompt { true };
};
