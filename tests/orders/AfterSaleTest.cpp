// The refund form and the product review: what they send, the photo upload loop, and what happens after a
// failure at any step.

#include "orders_fixture.h"

#include "orders/EstimateViewController.h"
#include "orders/OrderPhotos.h"
#include "orders/RefoundViewController.h"
#include "platform/foundation/files.h"
#include "platform/ui/image.h"
#include "platform/ui/image_drawing.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"
#include "platform/ui/toast.h"

#include <filesystem>

using namespace orders_test;

namespace {

// Photo uploads go to this action one request per photo, and the application waits until all of
// them have answered.
constexpr const char* kUpload = "common/QVFileUpload.ashx";
constexpr const char* kApply = "OrderServer/OrderFlow/ApplyDrawback";
constexpr const char* kReview = "ProductServer/Comments/AddNewComments";

// A solid-coloured image of the given size, so later checks can tell photos apart by their pixel
// width.
std::shared_ptr<platform::Image> picture(int width, int height)
{
    return platform::Image::withColor(platform::Color::rgb255(240, 40, 150), { static_cast<double>(width), static_cast<double>(height) });
}

// A chosen photo as the photo list holds it: the full image, a 75 by 75 thumbnail and a false
// flag. The default of 800 by 600 is not the 300 by 300 size the upload sends.
OrderPhotos::Photo albumPhoto(int width = 800, int height = 600)
{
    auto image = picture(width, height);
    return { image, picture(75, 75), false };
}

// The upload endpoint's JSON reply. The tests use status 1 with a path for an accepted file, and
// status 0 with an optional message for a refusal.
std::string uploadReply(const std::string& path, int status = 1, const std::string& message = "")
{
    return Value::object({ { "status", status }, { "path", path }, { "Message", message } }).dump();
}

// Uploaded files are named with the prefix "iphone", so this lists only the temporary photo files
// left in the caches folder. The tests expect it to be empty after both successful and failed
// upload loops.
std::vector<std::string> cachedPhotoFiles()
{
    std::vector<std::string> names;
    for (auto& entry : std::filesystem::directory_iterator(platform::files::cachesFolder()))
        if (entry.path().filename().string().starts_with("iphone"))
            names.push_back(entry.path().filename().string());
    return names;
}

class AfterSaleTest : public OrdersTest {
protected:
    // Pushes a new refund page for order O7 and counts in blockCalls each time the page reports an
    // accepted refund.
    std::shared_ptr<RefoundViewController> openRefund()
    {
        refund = std::make_shared<RefoundViewController>();
        refund->m_OrderNO = "O7";
        refund->RefoundBlock = [this] { ++blockCalls; };
        showPushed(refund);
        return refund;
    }

    // Fills in every text field. The area can be left out, which the page treats as incomplete
    // input.
    void fillRefund(bool withArea = true)
    {
        refund->phoneNumTextField->setText("13800138000");
        refund->bankcardNumTextField->setText("6222020200112233445");
        refund->subBranchTextField->setText("东四支行");
        refund->userNameTextfield->setText("王小贝");
        if (withArea) {
            refund->province = "北京市";
            refund->city = "市辖区";
            refund->dictrict = "东城区";
        }
    }

    // A review page for product 2001, with an empty image URL so that no image request is queued.
    std::shared_ptr<EstimateViewController> openReview()
    {
        review = std::make_shared<EstimateViewController>();
        review->dict = Value::object({ { "productImage", "" }, { "productName", "春季新款连衣裙" }, { "productPrice", "59.90" }, { "id", "2001" } });
        showPushed(review);
        return review;
    }

    // Star n of a row is at index n - 1, and rows are taken in the order express, service,
    // quality. For example rate(3, 5, 0) taps index 2 of row 0 and index 4 of row 1, and leaves
    // quality unrated.
    void rate(int express, int service, int quality)
    {
        const int stars[] = { express, service, quality };
        for (int i = 0; i < 3; ++i)
            if (stars[i] > 0)
                driver.tap(*review->ratingViews()[static_cast<size_t>(i)]->starButtons()[static_cast<size_t>(stars[i] - 1)]);
    }

    // The application goes out as one JSON string in the "data" form field. A missing field or
    // unreadable JSON gives an empty Value here, but an index beyond the requests sent throws from
    // at().
    Value applicationSent(size_t index = 0)
    {
        auto sent = transport->requestsTo(kApply);
        return Value::parse(sent.at(index).field("data").value_or("")).value_or(Value());
    }

    std::shared_ptr<RefoundViewController> refund;
    std::shared_ptr<EstimateViewController> review;
    // Incremented by RefoundBlock. It stays 0 unless the application is accepted.
    int blockCalls { 0 };
};

}

// ---- refund ----

TEST_F(AfterSaleTest, RefundWithDefaultsAndNoPhotoGoesOutAtOnce)
{
    // Opened with no choices made, so the bank and the reason keep their defaults.
    openRefund();
    EXPECT_TRUE(driver.viewWithText("中国建设银行"));
    fillRefund();
    transport->setReply(kApply, ScriptedReply::text(reply("", 1000, "ok")));
    // Tapped through the real button, so the button's hit path is checked as well as its handler.
    driver.tap(*refund->submitButton());
    driver.drain();
    // With no photo chosen, the upload step is skipped and the application is sent directly.
    EXPECT_TRUE(transport->requestsTo(kUpload).empty());
    auto sent = transport->requestsTo(kApply);
    ASSERT_EQ(sent.size(), 1u);
    // The field order is part of the check: the token comes first and the application object
    // second.
    EXPECT_EQ(pageFields(sent[0]), (std::vector<std::string> { "token", "data" }));
    // The check matches the path exactly as the page builds it, including the double slash after
    // the version.
    EXPECT_NE(sent[0].url().find("/api/1.0//OrderServer/OrderFlow/ApplyDrawback"), std::string::npos);
    Value data = applicationSent();
    EXPECT_EQ(data["bankname"].asString(), "中国建设银行");
    EXPECT_EQ(data["drawback_reason"].asString(), "协商一致退款");
    EXPECT_EQ(data["orderno"].asString(), "O7");
    EXPECT_EQ(data["goodsPic"].asString(), "");
    EXPECT_EQ(data["expressno"].asString(), "");
    // The area field carries only the district, even though province and city are also set.
    EXPECT_EQ(data["area"].asString(), "东城区");
    // Accepted: told once, a second submit sends nothing, closing the message pops.
    EXPECT_EQ(blockCalls, 1);
    EXPECT_EQ(alertMessage(), "退款成功");
    // Calling the handler directly after an accepted refund sends nothing, so the page blocks a
    // second commit.
    refund->refoundAskBtnClicked();
    EXPECT_EQ(transport->requestsTo(kApply).size(), 1u);
    closeAlerts();
}

TEST_F(AfterSaleTest, RefundIncompleteInputSendsNothing)
{
    // Two ways for the input to be incomplete: the area is missing, or the area is set but the
    // sub-branch is blank. Each pass uses a fresh page.
    for (bool withArea : { false, true }) {
        SCOPED_TRACE(withArea);
        openRefund();
        fillRefund(withArea);
        if (withArea)
            refund->subBranchTextField->setText("");
        // Cleared before the submit, so alertMessage reads this pass's alert and not the one
        // before it.
        closeAlerts();
        refund->refoundAskBtnClicked();
        driver.drain();
        EXPECT_EQ(alertMessage(), "输入信息不完整，请重新输入");
        EXPECT_TRUE(transport->requestsTo(kApply).empty());
    }
}

TEST_F(AfterSaleTest, RefundUploadsEachPhotoInOrderThenJoinsThePaths)
{
    openRefund();
    fillRefund();
    // The list holds at most three photos. Two from the first batch plus the first one of the
    // second batch fill it, and the rest are dropped.
    refund->photos()->addPhotos({ albumPhoto(800, 600), albumPhoto(400, 900) });
    refund->photos()->addPhotos({ albumPhoto(), albumPhoto(), albumPhoto() });
    ASSERT_EQ(refund->photos()->selectImageArray().size(), 3u);
    // Replies are queued in order, so the n-th upload receives /p<n>.jpg and the joined paths show
    // the sending order.
    transport->setReplies(kUpload, { ScriptedReply::text(uploadReply("/p1.jpg")), ScriptedReply::text(uploadReply("/p2.jpg")),
                                       ScriptedReply::text(uploadReply("/p3.jpg")) });
    transport->setReply(kApply, ScriptedReply::text(reply("", 1000)));
    refund->refoundAskBtnClicked();
    driver.drain();
    auto uploads = transport->requestsTo(kUpload);
    ASSERT_EQ(uploads.size(), 3u);
    EXPECT_EQ(pageFields(uploads[0]), (std::vector<std::string> { "token", "from", "appid", "category" }));
    EXPECT_EQ(uploads[0].field("from"), "IOS");
    EXPECT_EQ(uploads[0].field("category"), "avatar");
    ASSERT_EQ(uploads[0].request.files.size(), 1u);
    EXPECT_EQ(uploads[0].request.files[0].fieldName, "filedata");
    // Each file is named iphone…<index>.jpg and re-encoded at 300 by 300, whether its source was
    // 800 by 600 or 400 by 900.
    for (size_t i = 0; i < 3; ++i) {
        std::string name = std::filesystem::path(uploads[i].request.files[0].path).filename().string();
        EXPECT_TRUE(name.starts_with("iphone")) << name;
        EXPECT_TRUE(name.ends_with(std::to_string(i) + ".jpg")) << name;
        auto image = platform::Image::fromData(std::vector<uint8_t>(uploads[i].fileContents[0].begin(), uploads[i].fileContents[0].end()));
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), 300);
        EXPECT_EQ(image->pixelHeight(), 300);
    }
    // The paths are joined with "|" in upload order and sent as goodsPic.
    EXPECT_EQ(applicationSent()["goodsPic"].asString(), "/p1.jpg|/p2.jpg|/p3.jpg");
    EXPECT_TRUE(cachedPhotoFiles().empty());
}

TEST_F(AfterSaleTest, RefundFailuresKeepTheFormAndTheNextAttemptStartsClean)
{
    openRefund();
    fillRefund();
    // Two photos are chosen, so a refusal of the second one tests a failure in the middle of the
    // loop.
    refund->photos()->addPhotos({ albumPhoto(), albumPhoto() });
    // The second upload is refused: the message shows, the photos stay, no file is left behind.
    transport->setReplies(kUpload, { ScriptedReply::text(uploadReply("/p1.jpg")), ScriptedReply::text(uploadReply("", 0, "图片过大")) });
    refund->refoundAskBtnClicked();
    driver.drain();
    EXPECT_EQ(alertMessage(), "图片过大");
    EXPECT_EQ(refund->photos()->selectImageArray().size(), 2u);
    EXPECT_TRUE(cachedPhotoFiles().empty());
    // The application is not sent if any upload fails.
    EXPECT_TRUE(transport->requestsTo(kApply).empty());

    // The next attempt sends each path once.
    closeAlerts();
    // The retry uploads every photo again. goodsPic holds only the new paths, so /p1.jpg from the
    // failed run does not carry over.
    transport->setReplies(kUpload, { ScriptedReply::text(uploadReply("/a.jpg")), ScriptedReply::text(uploadReply("/b.jpg")) });
    // A refusal code (3001) shows the reply's own message. The page stays uncommitted, the photos
    // are cleared once uploaded, and the text fields keep their values.
    transport->setReply(kApply, ScriptedReply::text(reply("", 3001, "该订单不能退款")));
    refund->refoundAskBtnClicked();
    driver.drain();
    EXPECT_EQ(applicationSent()["goodsPic"].asString(), "/a.jpg|/b.jpg");
    EXPECT_EQ(alertMessage(), "该订单不能退款");
    EXPECT_FALSE(refund->refoundIsCommit);
    EXPECT_TRUE(refund->photos()->selectImageArray().empty());
    EXPECT_EQ(refund->phoneNumTextField->text(), "13800138000");
    EXPECT_EQ(blockCalls, 0);

    // Transport failures and unreadable replies of the application: the network text, the form stays.
    for (auto& c : failureCases("该订单不能退款")) {
        SCOPED_TRACE(c.what);
        closeAlerts();
        transport->setReply(kApply, c.answer);
        refund->refoundAskBtnClicked();
        driver.drain();
        EXPECT_EQ(alertMessage(), c.alert);
        EXPECT_EQ(refund->userNameTextfield->text(), "王小贝");
    }
    // 1009: the session is renewed and the chosen photos stay.
    closeAlerts();
    // A single photo is uploaded first, so the 1009 case is checked with photos in play.
    refund->photos()->addPhotos({ albumPhoto() });
    transport->setReply(kUpload, ScriptedReply::text(uploadReply("/c.jpg")));
    transport->setReply(kApply, ScriptedReply::text(reply("", 1009)));
    refund->refoundAskBtnClicked();
    driver.drain();
    // 1009 renews the session without an alert and keeps the chosen photo, unlike the refusal
    // above.
    EXPECT_FALSE(driver.topAlert());
    EXPECT_EQ(refund->photos()->selectImageArray().size(), 1u);
}

TEST_F(AfterSaleTest, RefundAreaAndListChoices)
{
    openRefund();
    // Row 4 is the area row. Reporting the picker's untouched state fills the label with province,
    // city and district joined without a separator, and stores each part.
    refund->selectLocationDelegate(refund->rows()[4]->locationLable);
    ASSERT_TRUE(refund->locatePicker);
    refund->pickerDidChaneStatus(*refund->locatePicker);
    EXPECT_EQ(refund->rows()[4]->locationLable->text(), "北京市市辖区东城区");
    EXPECT_EQ(refund->province, "北京市");

    // The bank list opened and closed through the mask without a choice: the row's own text is sent.
    refund->selectBankClicked(refund->rows()[3]->selectBankLable);
    driver.advance(1);
    EXPECT_TRUE(refund->tableView_bank_isopen);
    refund->maskViewClicked();
    driver.advance(1);
    EXPECT_FALSE(refund->tableView_bank_isopen);
    refund->selectRefoundResonClicked(refund->rows()[0]->selectRefoundResonLable);
    driver.advance(1);
    // Row 1 of the reason list replaces the default reason.
    refund->didSelectRowAtIndexPath(*refund->tableview_refound, { 0, 1 });
    driver.advance(1);
    // applicationObject builds the data object without sending it. An empty photo string is enough
    // to read the chosen reason and bank.
    EXPECT_EQ(refund->applicationObject("")["drawback_reason"].asString(), "收到商品受损");
    EXPECT_EQ(refund->applicationObject("")["bankname"].asString(), "中国建设银行");
}

TEST_F(AfterSaleTest, PhotoChoiceLimitsAndDeletion)
{
    openRefund();
    auto& photos = *refund->photos();
    photos.addPhotos({ albumPhoto(100, 100), albumPhoto(200, 100) });
    // Only the 300-wide image is taken from this batch, so the third photo is the first one of the
    // second batch.
    photos.addPhotos({ albumPhoto(300, 100), albumPhoto(400, 100), albumPhoto(500, 100) });
    ASSERT_EQ(photos.selectImageArray().size(), 3u);
    EXPECT_EQ(photos.selectImageArray()[2].fullImage->pixelWidth(), 300);
    // The hint label is hidden while any photo is chosen and shows again once the list is cleared.
    EXPECT_TRUE(refund->stateLable->isHidden());
    // Removing index 1 shifts the later photos down: widths go from 100, 200, 300 to 100, 300.
    photos.removePhoto(1);
    ASSERT_EQ(photos.selectImageArray().size(), 2u);
    EXPECT_EQ(photos.selectImageArray()[0].fullImage->pixelWidth(), 100);
    EXPECT_EQ(photos.selectImageArray()[1].fullImage->pixelWidth(), 300);
    // The button slots follow the photo count. With two photos the third slot still shows, and
    // after clear the second slot hides.
    EXPECT_FALSE(photos.imageBtnArray()[2]->isHidden());
    photos.clear();
    EXPECT_FALSE(refund->stateLable->isHidden());
    EXPECT_TRUE(photos.imageBtnArray()[1]->isHidden());
}

// ---- review ----

TEST_F(AfterSaleTest, ReviewNeedsAllThreeRatings)
{
    openReview();
    // The quality rating is missing. The alert appears and no request of any kind is sent, which
    // requestCount over all actions confirms.
    rate(3, 5, 0);
    review->commitBtnClicked();
    EXPECT_EQ(alertMessage(), "请给发货速度、服务态度和产品质量打分");
    EXPECT_EQ(driver.topAlert()->buttonTitleAtIndex(0), "返回评价");
    EXPECT_EQ(transport->requestCount(), 0u);
}

// The text view is never edited, so its prompt text must not be sent as content.
TEST_F(AfterSaleTest, ReviewSendsScoresAndNeverThePrompt)
{
    openReview();
    rate(3, 5, 1);
    transport->setReply(kReview, ScriptedReply::text(reply("", 1000, "评价成功")));
    review->commitBtnClicked();
    driver.drain();
    auto sent = transport->requestsTo(kReview);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(pageFields(sent[0]),
        (std::vector<std::string> { "token", "filelist", "productId", "content", "expressscore", "qualityscore", "servicescore" }));
    EXPECT_EQ(sent[0].field("content"), "");
    // filelist is a JSON array dumped with a two-space indent. It is empty when no photo is
    // chosen.
    EXPECT_EQ(sent[0].field("filelist"), Value::array().dump(2));
    EXPECT_EQ(sent[0].field("productId"), "2001");
    EXPECT_EQ(sent[0].field("expressscore"), "3");
    EXPECT_EQ(sent[0].field("servicescore"), "5");
    EXPECT_EQ(sent[0].field("qualityscore"), "1");
    // Success shows the reply's message as a toast, and one second later the page has left, so the
    // root class is on top.
    ASSERT_FALSE(driver.toasts().empty());
    EXPECT_EQ(driver.toasts().back()->text(), "评价成功");
    driver.advance(1);
    EXPECT_EQ(driver.navigationClassNames().back(), "ViewController");
}

// An expired session on the review renews it and says nothing; the page and its ratings stay for another try.
TEST_F(AfterSaleTest, ReviewOnAnExpiredSessionRenewsItAndStays)
{
    openReview();
    rate(4, 4, 4);
    // Recording starts before the commit so the renewal notice can be caught.
    driver.recordNotifications();
    transport->setReply(kReview, ScriptedReply::text(reply("", 1009, "登录已过期")));
    review->commitBtnClicked();
    driver.drain();
    EXPECT_EQ(transport->requestsTo(kReview).size(), 1u);
    EXPECT_FALSE(driver.topAlert());
    EXPECT_TRUE(driver.toasts().empty());
    auto posted = driver.postedNotificationNames();
    EXPECT_NE(std::find(posted.begin(), posted.end(), "GETSESSION"), posted.end());
    // The page and its scores stay after 1009, and no toast or alert is shown.
    EXPECT_EQ(driver.navigationClassNames().back(), "EstimateViewController");
    EXPECT_EQ(review->expressScore, 4);

    // Nothing locks after 1009, so a second commit sends a second review.
    transport->setReply(kReview, ScriptedReply::text(reply("", 1000, "评价成功")));
    review->commitBtnClicked();
    driver.drain();
    EXPECT_EQ(transport->requestsTo(kReview).size(), 2u);
}

TEST_F(AfterSaleTest, ReviewTextCounterAndLimit)
{
    openReview();
    auto& text = *review->textView();
    // Starting to edit sets the text to a single space, and that is what reviewText reports.
    review->textViewDidBeginEditing(text);
    EXPECT_EQ(text.text(), " ");
    EXPECT_EQ(review->reviewText(), " ");
    text.setText(" 质量很好");
    review->textViewDidChange(text);
    // The limit is 500 characters. " 质量很好" counts as 5, so 500 - 5 gives the 495 shown.
    EXPECT_EQ(review->numOfInput()->text(), "还可以输入495字");
    std::string full(" ");
    full += std::string(499, 'a');
    text.setText(full);
    // At 500 characters an insertion that adds a character is refused. A one-for-one replacement
    // and a deletion keep the length at 500 or below, so both are allowed.
    EXPECT_FALSE(review->shouldChangeTextInRange(text, { 500, 0 }, "b"));
    EXPECT_TRUE(review->shouldChangeTextInRange(text, { 10, 1 }, "c"));
    EXPECT_TRUE(review->shouldChangeTextInRange(text, { 499, 1 }, ""));
}

TEST_F(AfterSaleTest, ReviewWithPhotosAndItsFailures)
{
    openReview();
    rate(5, 5, 5);
    review->photos()->addPhotos({ albumPhoto(), albumPhoto(), albumPhoto() });
    // The second upload fails: the indicator goes, the message shows, nothing is reviewed.
    transport->setReplies(kUpload, { ScriptedReply::text(uploadReply("/r1.jpg")), ScriptedReply::text(uploadReply("", 0, "")) });
    review->commitBtnClicked();
    driver.drain();
    EXPECT_EQ(alertMessage(), kNetworkText);
    EXPECT_TRUE(transport->requestsTo(kReview).empty());
    // Files from the upload that succeeded before the failure are still removed.
    EXPECT_TRUE(cachedPhotoFiles().empty());

    closeAlerts();
    // Photos stay after a failure, so the retry uploads all three again from the start.
    transport->setReplies(kUpload, { ScriptedReply::text(uploadReply("/a.jpg")), ScriptedReply::text(uploadReply("/b.jpg")),
                                       ScriptedReply::text(uploadReply("/c.jpg")) });
    transport->setReply(kReview, ScriptedReply::text(reply("", 3001, "您已评价过该商品")));
    review->commitBtnClicked();
    driver.drain();
    EXPECT_EQ(transport->requestsTo(kReview).at(0).field("filelist"), Value::array({ "/a.jpg", "/b.jpg", "/c.jpg" }).dump(2));
    // A refused review keeps both the photos and the scores, unlike a refused refund, which
    // empties the photo list.
    EXPECT_EQ(alertMessage(), "您已评价过该商品");
    EXPECT_EQ(review->photos()->selectImageArray().size(), 3u);
    EXPECT_EQ(review->expressScore, 5);
    EXPECT_EQ(driver.navigationClassNames().back(), "EstimateViewController");

    for (auto& c : failureCases("您已评价过该商品")) {
        SCOPED_TRACE(c.what);
        closeAlerts();
        // The upload queue is reset on each pass because the photos are uploaded again before
        // every review attempt.
        transport->setReplies(kUpload, { ScriptedReply::text(uploadReply("/a.jpg")), ScriptedReply::text(uploadReply("/b.jpg")),
                                           ScriptedReply::text(uploadReply("/c.jpg")) });
        transport->setReply(kReview, c.answer);
        review->commitBtnClicked();
        driver.drain();
        EXPECT_EQ(alertMessage(), c.alert);
        EXPECT_EQ(driver.navigationClassNames().back(), "EstimateViewController");
    }
}
