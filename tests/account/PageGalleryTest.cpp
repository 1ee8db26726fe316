// Pictures of the account pages that the running app cannot reach yet (they open from the main container),
// for looking at them: written at 2x when PB_PAGE_SHOTS names a folder, skipped otherwise.

#include "account/AboutUsViewController.h"
#include "account/ChangePasswordViewController.h"
#include "account/FeedbackViewController.h"
#include "account/HelpViewController.h"
#include "account/ModifyMailViewController.h"
#include "account/ModifyPhoneViewController.h"
#include "account/MyProfileViewController.h"
#include "account_fixture.h"
#include "platform/foundation/files.h"

#include <cstdlib>
#include <filesystem>

using namespace platform;

namespace {

// When PB_PAGE_SHOTS is unset or empty, GTEST_SKIP returns before the base SetUp, so no page state
// is built for a skipped run.
class PageGalleryTest : public test_support::AccountPageTest {
protected:
    void SetUp() override
    {
        const char* folder = std::getenv("PB_PAGE_SHOTS");
        if (!folder || !*folder)
            GTEST_SKIP() << "PB_PAGE_SHOTS names no folder";
        m_folder = folder;
        std::filesystem::create_directories(m_folder);
        AccountPageTest::SetUp();
        // Shots use a 375×667 screen, with the root shown and its navigation bar hidden.
        startScreen({ 375, 667 });
        nav = show(root);
        nav->setNavigationBarHidden(true, false);
        auto replies = std::string(PB_SOURCE_DIR) + "/tools/sample-replies/";
        for (const char* action : { "StoreServer/StoreMasterInfo/GainMyProfile", "SmsServer/SMS/SendSmsCode" }) {
            std::string file = action;
            // The action path becomes the file name with slashes turned into dots, so
            // SmsServer/SMS/SendSmsCode reads SmsServer.SMS.SendSmsCode.json; a missing file
            // replies with an empty object.
            std::replace(file.begin(), file.end(), '/', '.');
            reply(action, files::readFile(replies + file + ".json").value_or("{}"));
        }
    }

    // A null page shoots whatever is on screen; alerts are closed before the write, and a failed
    // write fails the test.
    void shot(const std::shared_ptr<ViewController>& page, const std::string& name, double wait = 0)
    {
        if (page)
            open(page);
        settle(wait);
        closeAlerts();
        EXPECT_TRUE(driver.writePng(m_folder + "/" + name + ".png"));
    }

    std::string m_folder;
};

}

TEST_F(PageGalleryTest, PagesBehindTheMainContainer)
{
    auto profile = std::make_shared<MyProfileViewController>();
    shot(profile, "profile");
    profile->DatePickerTap();
    shot(nullptr, "profile-birthday-picker", 0.5);
    profile->cancelPicker();
    shot(std::make_shared<ModifyMailViewController>(), "mail-change");
    shot(std::make_shared<ChangePasswordViewController>(), "password-change");
    auto phone = std::make_shared<ModifyPhoneViewController>();
    open(phone);
    phone->myTextField()->setText("13511112222");
    phone->sendGetMessageMaRequest();
    // Shot 3 s after the send, with the countdown running.
    shot(nullptr, "phone-change-countdown", 3);
    shot(std::make_shared<AboutUsViewController>(), "about");
    shot(std::make_shared<HelpViewController>(), "help");
    shot(std::make_shared<FeedbackViewController>(), "feedback");
}
