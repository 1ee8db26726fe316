/*
 * Runs one submission as a chain of requests. submitWithPhotos writes the files, and
 * sendShareOrderByUserInfo runs again after each stored upload until nextUpload gives no request;
 * then the page's sendForm goes out. openFormReply handles upload replies itself, matching them by
 * kUploadTag, and hands any other reply back to the page after ending the attempt. endAttempt is
 * where m_submitting is cleared and the progress indicator is hidden after a reply, a refusal or a
 * transport failure.
 */
#include "orders/PhotoSubmitPage.h"

#include "core/ServerReply.h"
#include "core/UIHelpers.h"
#include "orders/OrderPhotos.h"

void PhotoSubmitPage::submitWithPhotos()
{
    // Each attempt uploads its photos afresh and collects its own paths.
    if (!m_photos->beginUpload()) {
        presentMessageAlert(kPhotoFileText);
        return;
    }
    m_submitting = true;
    postHudShow();
    sendShareOrderByUserInfo();
}

void PhotoSubmitPage::sendShareOrderByUserInfo()
{
    if (auto upload = m_photos->nextUpload()) {
        startRequest(std::move(upload), kUploadTag);
        return;
    }
    // No request left: every written file has been stored, or none was chosen, so imageUrls holds
    // one server path per photo in their order.
    sendForm(m_photos->imageUrls());
}

bool PhotoSubmitPage::handleUploadReply(const NetWebServiceRequest& request, const std::string& text)
{
    if (request.tag != kUploadTag)
        return false;
    std::string message;
    if (m_photos->takeUploadReply(text, message)) {
        sendShareOrderByUserInfo();
        return true;
    }
    endAttempt();
    presentMessageAlert(messageOr(message, kNetworkText));
    return true;
}

std::optional<platform::Value> PhotoSubmitPage::openFormReply(NetWebServiceRequest& request, const std::string& text)
{
    requestEnded(request);
    if (handleUploadReply(request, text))
        return std::nullopt;
    platform::Value reply = parseReplyText(text);
    // The attempt ends before the session check, so an expired session also leaves no files behind
    // and the indicator hidden.
    endAttempt();
    if (resultCode(reply) == ResultCodes::SessionExpired) {
        sessionExpired();
        return std::nullopt;
    }
    return reply;
}

void PhotoSubmitPage::endAttempt()
{
    m_photos->abandonUpload();
    m_submitting = false;
    postHudHidden();
}

void PhotoSubmitPage::netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError&)
{
    requestEnded(request);
    endAttempt();
    presentMessageAlert(kNetworkText);
}
