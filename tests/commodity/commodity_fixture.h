/*
 * Gives the commodity page tests a shared base. replyText wraps a payload in the envelope of
 * ResultCode, Message and Data, and okReply turns that into a scripted text reply. sku and
 * commodity build a detail payload that a test can edit before scripting it. CommodityPageTest
 * fills the user store's token and store fields after the base SetUp, then adds helpers that drain
 * the driver, read the top alert and dismiss every alert. A test scripts its replies, shows a
 * page, then settles so transitions have ended before it asserts.
 */
#pragma once

// The page tests of the commodity pages: a detail reply to build on, the scripted reply helpers and a
// few steps every test takes (open a page, let animations and transitions end).

#include "support/page_test.h"

#include "core/UserSqlList.h"
#include "platform/foundation/value.h"
#include "platform/ui/animation.h"
#include "platform/ui/view_controller.h"

#include <string>

namespace test_support {

// ResultCode defaults to 1000, the same code okReply passes; another code and a message can be
// given for other replies.
inline std::string replyText(const platform::Value& data, int code = 1000, const std::string& message = "")
{
    return platform::Value::object({ { "ResultCode", code }, { "Message", message }, { "Data", data } }).dump();
}

inline ScriptedReply okReply(const platform::Value& data, const std::string& message = "")
{
    return ScriptedReply::text(replyText(data, 1000, message));
}

// Each sku carries an id and title for colour, unit and package, plus one fixed base title per
// dimension; Goods_Id is 1001, matching the Id of commodity().
inline platform::Value sku(int id, const char* color, const char* unit, const char* package, int stock, const char* price,
    int colorId = 1, int unitId = 1, int packageId = 0)
{
    return platform::Value::object({ { "Id", id }, { "Goods_Id", 1001 }, { "Stock", stock }, { "Price", price },
        { "Color_Id", colorId }, { "Color_Title", color }, { "Color_Basetitle", "颜色" },
        { "Unit_Id", unitId }, { "Unit_Title", unit }, { "Unit_Basetitle", "尺码" },
        { "Package_Id", packageId }, { "Package_Title", package }, { "Package_Basetitle", "套餐" } });
}

// A commodity with two colours and two sizes, one gift, beans and a brand.
inline platform::Value commodity()
{
    using platform::Value;
    // Skus 11 and 12 share colour id 1 with unit ids 1 and 2, and sku 13 has colour id 2 with unit
    // id 2. So the pair colour 2 with unit 1 has no sku, and every package id is 0.
    return Value::object({
        { "Id", 1001 }, { "ProductName", "纯棉四件套" }, { "SellPrice", "89.00" }, { "MarketPrice", "199.00" },
        { "Rebates", "12.50" }, { "Stock", 56 }, { "Sales", 10 }, { "Superb", 0 }, { "TotalLimit", 0 },
        { "IsAdded", 0 }, { "Is_freepost", 0 }, { "Postage", "8.00" }, { "ReturnMoney7day", 1 }, { "integral", "200" },
        { "JgId", 88 }, { "BusinessName", "暖居家纺旗舰店" }, { "BusinessPhone", "400-820-1234" },
        { "JgPhone", "400 820 8820" }, { "ImageUrl", "http://img.example.com/1.jpg" },
        { "Image_300_300", "http://img.example.com/1s.jpg" }, { "PreviewUrl", "http://m.example.com/p/1001" },
        { "Url", "http://m.example.com/d/1001" }, { "isBeforeJump", "0" }, { "beforeJumpUrl", "" },
        { "Albums", Value::array({ Value::object({ { "original_path", "http://img.example.com/a.jpg" } }) }) },
        { "Gifts", Value::array({ Value::object({ { "ProductName", "护颈枕" } }) }) },
        { "Skus", Value::array({ sku(11, "红", "S", "", 5, "89.00"), sku(12, "红", "M", "", 6, "92.00", 1, 2),
                      sku(13, "蓝", "M", "", 7, "95.00", 2, 2) }) },
    });
}

class CommodityPageTest : public PageTest {
protected:
    // The store is reached through a shared accessor, so each test sets the token and store id and
    // name again after the base SetUp; pages that read them see the same values in every test.
    void SetUp() override
    {
        PageTest::SetUp();
        auto& store = UserSqlList::shareUserSqlList();
        store.m_token = "T0K";
        store.m_storeID = 77;
        store.m_storeName = "小美的店";
    }

    // Lets slides, pushes and pops end.
    void settle()
    {
        // Drains queued work, moves the clock one second so running animations finish, then drains
        // again to run whatever their completions queued.
        driver.drain();
        driver.advance(1);
        driver.drain();
    }

    std::string alertText() const
    {
        auto alert = driver.topAlert();
        // Gives empty text when no alert is up, so a test can compare against an expected message
        // either way.
        return alert ? alert->message() : std::string();
    }

    void dismissAlerts()
    {
        // Taps the first button of each alert in turn and settles after each one. Dismissing one
        // alert may bring up another, and the loop ends only when none remains.
        while (driver.topAlert()) {
            driver.tapAlertButton(0);
            settle();
        }
    }
};

}
