#pragma once

// The submit step of the after-sale pages that send proof photos with a form (refund, review). Each
// attempt writes the chosen photos as files afresh and uploads them one request at a time; once every
// photo is up, the page's own form goes out with the photos' server paths. A failed step ends the attempt
// with an alert, and what the user chose and typed stays for the next one.

#include "core/xBaseViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class OrderPhotos;

class PhotoSubmitPage : public xBaseViewController {
public:
    static constexpr std::int64_t kUploadTag = 1000;
    static constexpr const char* kNetworkText = "网络不太给力,请稍后重试～";
    static constexpr const char* kPhotoFileText = "图片保存失败，请重试";

    const std::shared_ptr<OrderPhotos>& photos() const { return m_photos; }

    // A transport failure of an upload or of the form ends the attempt with the network text.
    void netRequestFailed(NetWebServiceRequest&, const NetWebServiceError&) override;

protected:
    // Starts an attempt: the progress indicator shows and the first photo (or, without photos, the form)
    // goes out. When a photo cannot be written as a file, an alert says so and nothing is sent.
    void submitWithPhotos();
    // The page's form, sent once every photo is up, with their server paths in order.
    virtual void sendForm(const std::vector<std::string>& imageUrls) = 0;
    // Reads the reply of an upload: the next upload or the form follows, or the attempt ends with the
    // reply's message. False when the request was not an upload (the page reads its form's reply).
    bool handleUploadReply(const NetWebServiceRequest& request, const std::string& text);
    // Ends the attempt: files not yet uploaded are removed and the progress indicator hides.
    void endAttempt();
    // Opens a reply for the page: an upload's reply is handled here, and so is the form's when the session
    // has expired (the photos stay chosen for the attempt after the new login). Otherwise the attempt ends
    // and the form's reply is handed back for the page to read.
    std::optional<platform::Value> openFormReply(NetWebServiceRequest& request, const std::string& text);

    std::shared_ptr<OrderPhotos> m_photos;
    bool m_submitting { false };

private:
    void sendShareOrderByUserInfo();
};
