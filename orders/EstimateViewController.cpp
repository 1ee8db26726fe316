/*
 * Shows one product from dict (picture, name, price) and lets the user write a review, attach
 * photos and give three star ratings, then submits them. viewDidLoad builds the page and hands the
 * photo buttons to OrderPhotos; the text view delegate methods keep m_showsPrompt, the counter and
 * comment in step, and the star delegate copies the three ratings into expressScore, serviesScore
 * and qualityScore. commitBtnClicked checks that every rating is set and starts submitWithPhotos;
 * sendForm posts the review fields with a list of image URLs, and netRequestFinished shows the
 * server's message on failure or a toast and leaves the page on success.
 */
#include "orders/EstimateViewController.h"

#include "checkout/CheckoutViews.h"
#include "core/Theme.h"
#include "core/UIHelpers.h"
#include "orders/OrderPhotos.h"
#include "platform/foundation/files.h"
#include "platform/foundation/readings.h"
#include "platform/ui/image.h"
#include "platform/ui/image_cache.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/tap.h"
#include "platform/ui/toast.h"

using namespace platform;

namespace {

constexpr const char* kRatingTitles[] = { "发货速度", "服务态度", "产品质量" };
constexpr Color kBoxGrey = Color::rgb255(0xea, 0xea, 0xea);

}

EstimateViewController::~EstimateViewController()
{
    postHudHidden();
}

void EstimateViewController::viewDidLoad()
{
    xBaseViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    setTitleName("宝贝评价");
    // OrderPhotos gets only a weak link to this page.
    auto weak = weakSelf<EstimateViewController>();

    Rect screen = Screen::main().bounds();
    double W = screen.width;
    // The content area starts below the top bar at kTopAreaHeight and is the screen height less 49
    // tall.
    auto content = std::make_shared<View>(Rect { 0, kTopAreaHeight, W, screen.height - 49 });
    content->setBackgroundColor(Color::white());
    view()->addSubview(content);

    auto picture = std::make_shared<ImageView>(Rect { 10, 20, 54, 54 });
    picture->setBackgroundColor(Color::clear());
    // Missing dict entries become empty strings through stringOrEmpty; the placeholder picture is
    // passed along with the address.
    ImageCache::shared().setImage(picture, stringOrEmpty(dict["productImage"]), Image::named("phone.png"));
    content->addSubview(picture);
    content->addSubview(checkout::makeLabel({ 74, 22, W - 89, 17 }, stringOrEmpty(dict["productName"]), 17, Color::black()));
    content->addSubview(checkout::makeLabel({ 74, 49, W - 89, 17 }, "￥" + stringOrEmpty(dict["productPrice"]), 17,
        theme::accent));

    auto box = std::make_shared<View>(Rect { 10, 84, W - 20, 72 });
    box->setBackgroundColor(kBoxGrey);
    box->setCornerRadius(4);
    box->setClipsToBounds(true);
    m_textView = std::make_shared<TextView>(Rect { 5, 5, box->bounds().width - 10, 50 });
    m_textView->setBackgroundColor(Color::clear());
    m_textView->setFont(Font::systemFont(14));
    // The prompt is shown as grey text in the view itself; m_showsPrompt tells the other methods
    // that the current text is the prompt, not the user's words.
    m_textView->setText(kPrompt);
    m_textView->setTextColor(colorFromHexString("aaaaaa"));
    // The page registers as delegate by casting its own shared pointer, so viewDidLoad must run
    // while a shared_ptr owns the controller.
    m_textView->setDelegate(std::dynamic_pointer_cast<TextViewDelegate>(shared_from_this()));
    box->addSubview(m_textView);
    m_counter = checkout::makeLabel({ 10, box->bounds().height - 18, box->bounds().width - 20, 13 },
        "还可以输入500字", 13, Color::black(), TextAlignment::Right);
    box->addSubview(m_counter);
    content->addSubview(box);

    // The photo buttons are square, each a quarter of the width less 30; on a 320-point screen the
    // side is 72.5.
    double side = (W - 30) / 4;
    auto photoRow = std::make_shared<View>(Rect { 0, 171, W, side });
    photoRow->setBackgroundColor(Color::clear());
    std::array<std::shared_ptr<Button>, OrderPhotos::kMaxPhotos> buttons;
    for (size_t i = 0; i < buttons.size(); ++i) {
        double index = static_cast<double>(i);
        buttons[i] = std::make_shared<Button>(Rect { side * index + 10 * (index + 1), 0, side, side });
        buttons[i]->setBackgroundColor(kBoxGrey);
        photoRow->addSubview(buttons[i]);
    }
    content->addSubview(photoRow);
    m_photos = OrderPhotos::create(weak, buttons);

    // The ratings start 20 points under the photo row: for a side of 72.5 that is 263.5.
    double ratingY = 171 + side + 20;
    auto ratings = std::make_shared<View>(Rect { 0, ratingY, W, 100 });
    ratings->setBackgroundColor(Color::clear());
    // Row i sits at 30 × i + 10, so the three rows lie at 10, 40 and 70 within the 100-point
    // block.
    for (int i = 0; i < 3; ++i) {
        ratings->addSubview(checkout::makeLabel({ 10, 30.0 * i + 10, 70, 20 }, kRatingTitles[i], 16, Color::black()));
        m_stars[i] = std::make_shared<StarRatingView>(Rect { 90, 30.0 * i + 10, 150, 20 });
        m_stars[i]->setDelegate(std::dynamic_pointer_cast<StarRatingViewDelegate>(shared_from_this()));
        ratings->addSubview(m_stars[i]);
    }
    content->addSubview(ratings);

    // Centred across the width, x is 90 on a 320-point screen; it sits 10 points under the rating
    // block.
    m_submit = std::make_shared<Button>(Rect { (W - 140) / 2, ratingY + 100 + 10, 140, 40 });
    m_submit->setBackgroundColor(Color::rgb255(219, 0, 28));
    m_submit->setCornerRadius(20);
    m_submit->setClipsToBounds(true);
    m_submit->setTitle("提交评价");
    m_submit->setTitleColor(Color::white());
    onTap(*m_submit, this, &EstimateViewController::commitBtnClicked);
    content->addSubview(m_submit);
    // Starts empty, so a submit without any editing sends no text.
    comment.clear();
}

void EstimateViewController::viewWillAppear(bool animated)
{
    xBaseViewController::viewWillAppear(animated);
    // Runs on every appearance, not just the first; the check skips it until viewDidLoad has made
    // the helper.
    if (m_photos)
        m_photos->reSetSelectImageAfterRemove();
}

// ---- text ----

void EstimateViewController::textViewDidBeginEditing(TextView& textView)
{
    // Only the first edit while the prompt shows clears it; later edits keep the user's text.
    if (!m_showsPrompt)
        return;
    m_showsPrompt = false;
    textView.setTextColor(Color::black());
    // The prompt is replaced by a single space, not an empty string, so that space starts the text
    // and counts one unit against the limit.
    textView.setText(" ");
    updateCounter();
}

void EstimateViewController::textViewDidEndEditing(TextView& textView)
{
    // While the prompt is shown, the stored comment is empty instead of the prompt text.
    comment = m_showsPrompt ? std::string() : textView.text();
}

bool EstimateViewController::shouldChangeTextInRange(TextView& textView, TextRange range, const std::string& replacement)
{
    // The limit counts the text that would result; a change that shortens it always passes.
    std::size_t current = utf16Length(textView.text());
    // Lengths are in UTF-16 units, and min() keeps the subtraction from wrapping when the range
    // claims more than the text holds. For a text of 10 units, a range of 3 and a 1-unit
    // replacement, the result is 8, and since 8 is less than 10 the change passes even when 10 is
    // already over the limit.
    std::size_t result = current - std::min(range.length, current) + utf16Length(replacement);
    return result <= static_cast<std::size_t>(kMaxLength) || result < current;
}

void EstimateViewController::textViewDidChange(TextView&)
{
    updateCounter();
}

void EstimateViewController::updateCounter()
{
    // The count is signed, so text longer than the limit gives a negative number, which the
    // counter shows as 0.
    long left = kMaxLength - static_cast<long>(utf16Length(m_showsPrompt ? std::string() : m_textView->text()));
    m_counter->setText("还可以输入" + std::to_string(std::max(0L, left)) + "字");
}

std::string EstimateViewController::reviewText() const
{
    // The counter and the submitted review both treat the prompt as no text.
    return m_showsPrompt ? std::string() : m_textView->text();
}

void EstimateViewController::starRatingViewDidChangeRating(StarRatingView&, int)
{
    // All three ratings are read again on any change, so it does not matter which view changed.
    expressScore = m_stars[0]->rating();
    serviesScore = m_stars[1]->rating();
    qualityScore = m_stars[2]->rating();
}

// ---- submit ----

void EstimateViewController::commitBtnClicked()
{
    // Ignores taps while m_submitting is set, so one review is not sent twice.
    if (m_submitting)
        return;
    // A rating of 0 means unset; all three must be given, otherwise an alert with only a "返回评价"
    // button appears and nothing is sent.
    if (expressScore == 0 || serviesScore == 0 || qualityScore == 0) {
        m_alert = std::make_shared<AlertView>("提示", kMissingRatingText, std::weak_ptr<AlertViewDelegate>(), "返回评价");
        m_alert->show();
        return;
    }
    // Read from the text view now rather than relying on the copy made when editing ended.
    comment = reviewText();
    submitWithPhotos();
}

void EstimateViewController::sendForm(const std::vector<std::string>& imageUrls)
{
    // filelist is sent as the indented JSON text of the URL array, and each score as a decimal
    // string.
    Value list = Value::array();
    for (const auto& url : imageUrls)
        list.push_back(url);
    Value fields = withSessionToken(Value::object({
        { "filelist", list.dump(2) },
        { "productId", stringOrEmpty(dict["id"]) },
        { "content", comment },
        { "expressscore", std::to_string(expressScore) },
        { "qualityscore", std::to_string(qualityScore) },
        { "servicescore", std::to_string(serviesScore) },
    }));
    // kReviewTag marks this request so its reply can be told apart.
    startRequest(NetWebServiceRequest::requestActionURL(kReviewAction, fields), kReviewTag);
}

void EstimateViewController::netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&)
{
    auto reply = openFormReply(request, text);
    // When openFormReply yields nothing, nothing more happens here.
    if (!reply)
        return;
    if (resultCode(*reply) != ResultCodes::Success) {
        // On failure the server's Message is shown, with kNetworkText passed to messageOr as the
        // fallback.
        presentMessageAlert(messageOr(stringOrEmpty((*reply)["Message"]), kNetworkText));
        return;
    }
    // The toast goes over the navigation stack, so it stays in sight while this page leaves.
    auto nav = navigationControllerIfOnTop();
    Toast::show(nav ? nav->view() : view(), "评价成功");
    // Without a navigation controller on top, the page stays and the toast shows on its own view.
    if (nav)
        nav->popViewControllerAnimated(true);
}
