#pragma once

// The catalogue of the app's resource pictures: every picture name the pages ask for, with its size in
// points and how tools/pictures/make_pictures draws it. The files in resources/ are made from this list
// (at 1x and 2x; JPEG where the name ends in ".jpg"), so a picture is changed here and regenerated, never
// edited by hand. Tests read the list to check that the resources hold every picture at its size.

#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

// The app's palette.
constexpr uint32_t kPink = 0xf02896;
constexpr uint32_t kPinkDark = 0xc41f78;
constexpr uint32_t kPinkPale = 0xfde3ef;
constexpr uint32_t kGrey = 0x4a4a4a;
constexpr uint32_t kMidGrey = 0x9b9b9b;
constexpr uint32_t kLightGrey = 0xdedede;
constexpr uint32_t kPale = 0xf4f4f4;
constexpr uint32_t kWhite = 0xffffff;
constexpr uint32_t kClear = 0x1000000; // no colour: transparent

enum class Look {
    Icon,  // a line-drawn symbol (`glyph`) in `fg`, on `bg` shaped by `shape`
    Text,  // short text in `fg` on `bg` shaped by `shape` (logos, stamps, text pictures)
    Panel, // a flat box in `fg` with a border in `bg` (input boxes, button backgrounds), and with a `band`
           // a strip of `bg` that wide along its left (a tag whose caption the page writes on the strip)
    Scene, // a whole picture: `fg` ground, a large symbol, `text` as title and `subtitle` under it
    Dialog, // a white card: `glyph` on an `fg` disc at the top, the first line of `text` as title and its
            // second line under it, `subtitle` as a small note beside a check box at the lower left
    Ticket, // a white card with a stub in `fg` over its left quarter, cut off by a perforation
    Code,   // a QR code of `text` in `fg` on `bg`, with its quiet zone
};

// The address of the app's WeChat service account, as its code picture holds it: the page that shows the
// picture takes it from the resources, so the address is drawn into the picture rather than read from a
// setting.
inline constexpr const char* kServiceAccountAddress = "http://www.pockabell.example/wechat/service";

enum class Shape {
    None,    // the background fills the picture
    Circle,  // a disc as large as the picture allows
    Rounded, // a rounded rectangle over the whole picture
    TopBar,  // a rounded bar across the upper part only (a button drawn above a check box)
};

struct Picture {
    std::string name; // the resource name as the app asks for it; ".jpg" for JPEG, PNG otherwise
    double width;
    double height;
    Look look;
    std::string glyph; // Icon and Scene: the symbol
    std::string text;  // Text: the text; Scene: the title; Panel: an optional caption
    uint32_t fg = kGrey;
    uint32_t bg = kClear;
    Shape shape = Shape::None;
    std::string subtitle = {};
    double band = 0;
    bool palette = false; // PNG: stored with a colour palette when the picture is opaque and has at most 256
                          // colours (the same pixels, decoded faster)
};

// The file base name and extension a resource name is stored under: "a.png" and "a" give ("a", ".png"),
// "b.jpg" gives ("b", ".jpg"). A base that ends in "@2x"/"@3x" is stored only at that scale.
inline std::pair<std::string, std::string> fileBase(const std::string& name)
{
    for (const char* extension : { ".png", ".jpg" }) {
        std::string e = extension;
        if (name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0)
            return { name.substr(0, name.size() - e.size()), e };
    }
    return { name, ".png" };
}

// The scales a picture is stored at: its own "@Nx" scale, else 1 and 2.
inline std::vector<int> fileScales(const std::string& name)
{
    std::string base = fileBase(name).first;
    for (int scale : { 2, 3 }) {
        std::string suffix = "@" + std::to_string(scale) + "x";
        if (base.size() > suffix.size() && base.compare(base.size() - suffix.size(), suffix.size(), suffix) == 0)
            return { scale };
    }
    return { 1, 2 };
}

namespace detail {

inline Picture icon(std::string name, double w, double h, std::string glyph, uint32_t fg = kGrey, uint32_t bg = kClear,
    Shape shape = Shape::None)
{
    return { std::move(name), w, h, Look::Icon, std::move(glyph), {}, fg, bg, shape };
}

inline Picture text(std::string name, double w, double h, std::string text, uint32_t fg, uint32_t bg, Shape shape = Shape::Rounded)
{
    return { std::move(name), w, h, Look::Text, {}, std::move(text), fg, bg, shape };
}

inline Picture panel(std::string name, double w, double h, uint32_t fill, uint32_t border, std::string caption = {})
{
    return { std::move(name), w, h, Look::Panel, {}, std::move(caption), fill, border, Shape::Rounded };
}

inline Picture tagPanel(std::string name, double w, double h, double band, uint32_t fill, uint32_t tag)
{
    Picture picture = panel(std::move(name), w, h, fill, tag);
    picture.band = band;
    return picture;
}

inline Picture ticket(std::string name, double w, double h, uint32_t stub)
{
    return { std::move(name), w, h, Look::Ticket, {}, {}, stub, kWhite, Shape::Rounded };
}

inline Picture scene(std::string name, double w, double h, std::string glyph, std::string title, std::string subtitle,
    uint32_t ground = kPink, uint32_t ink = kWhite)
{
    return { std::move(name), w, h, Look::Scene, std::move(glyph), std::move(title), ground, ink, Shape::None, std::move(subtitle) };
}

inline Picture dialog(std::string name, double w, double h, std::string glyph, std::string lines, std::string note,
    uint32_t accent = kPink)
{
    return { std::move(name), w, h, Look::Dialog, std::move(glyph), std::move(lines), accent, kWhite, Shape::Rounded, std::move(note) };
}

inline Picture code(std::string name, double w, double h, std::string content)
{
    return { std::move(name), w, h, Look::Code, {}, std::move(content), 0x000000, kWhite, Shape::None };
}

// The four screen heights of the height-dependent pictures and their name endings.
struct ScreenVariant {
    const char* suffix;
    double width;
    double height;
};
inline constexpr ScreenVariant kScreens[] = { { "_4", 320, 480 }, { "_5", 320, 568 }, { "_6", 375, 667 }, { "_6p", 414, 736 } };

}

// Every picture, in the order of the contact sheet.
inline std::vector<Picture> catalogue()
{
    using namespace detail;
    std::vector<Picture> list = {
        // Title bar and navigation.
        icon("ws_back.png", 22, 22, "back"),
        icon("ic_share.png", 21, 21, "share"),
        icon("brand_share.png", 20, 20, "share"),
        icon("searchBox.png", 27, 27, "search"),
        icon("放大镜.png", 22, 22, "search", kMidGrey),
        icon("menubar.png", 30, 30, "menu"),
        icon("sell_home_cart_4.png", 30, 30, "cart"),
        icon("gotop.png", 46, 46, "gotop", kWhite, kGrey, Shape::Circle),
        icon("说明.png", 20, 20, "help"),
        icon("icon_back.png", 25, 25, "forward", kMidGrey),
        icon("Store_detail_arrow.png", 23, 23, "forward", kMidGrey),
        icon("addr_arrow.png", 13, 19, "forward", kMidGrey),
        icon("设置_07.png", 9, 15, "forward", kMidGrey),
        icon("Path_acc.png", 9, 13, "forward", kMidGrey),
        icon("allow_downward", 20, 20, "down", kMidGrey),
        icon("profit_arrow.png", 8, 13, "forward", kWhite),
        icon("cz_redArrow.png", 30, 30, "forward-small", kPink),

        // Tab bar: grey when not selected, pink when selected.
        icon("首页0.png", 25, 25, "home"),
        icon("首页1.png", 25, 25, "home", kPink),
        icon("分类0.png", 25, 25, "grid"),
        icon("分类1.png", 25, 25, "grid", kPink),
        icon("店铺0.png", 25, 25, "shop"),
        icon("店铺1.png", 25, 25, "shop", kPink),
        icon("收益0.png", 25, 25, "yen"),
        icon("收益1.png", 25, 25, "yen", kPink),
        icon("我的0.png", 25, 25, "person"),
        icon("我的1.png", 25, 25, "person", kPink),

        // Side menu (white on the dark menu) and its pressed row.
        icon("新手帮助.png", 20, 20, "help", kWhite),
        icon("我的资料.png", 20, 20, "person", kWhite),
        icon("反馈.png", 20, 20, "bubble", kWhite),
        icon("修改密码.png", 20, 20, "lock", kWhite),
        icon("在线升级.png", 20, 20, "upgrade", kWhite),
        icon("清除缓存.png", 20, 20, "trash", kWhite),
        icon("注销.png", 20, 20, "power", kWhite),
        panel("th_add_already.png", 255, 45, kPink, kClear),

        // Mine page: header, tiles and order buttons.
        scene("mine_header.png", 320, 182, "", "", "", kPink),
        icon("客户管理.png", 44, 44, "people", kPink),
        icon("Oval 13 + Oval 12.png", 44, 44, "pin", kPink),
        icon("我的银行卡.png", 44, 44, "card", kPink),
        icon("Rectangle 23 + ￥.png", 44, 44, "gift", kPink),
        icon("Group.png", 44, 44, "coin", kPink),
        icon("销售统计.png", 44, 44, "chart", kPink),
        // The order buttons sit on the pink header: their icons are white like their titles and borders.
        icon("shop", 20, 20, "shop", kWhite),
        icon("mine_bought.png", 20, 20, "bag", kWhite),

        // Share targets.
        text("新浪.png", 50, 50, "微博", kWhite, kPink, Shape::Circle),
        text("微信.png", 50, 50, "微信", kWhite, kGrey, Shape::Circle),
        text("腾讯微博.png", 50, 50, "腾讯", kWhite, kPinkDark, Shape::Circle),
        text("人人网.png", 50, 50, "人人", kWhite, kMidGrey, Shape::Circle),
        text("qq.png", 50, 50, "QQ", kWhite, kGrey, Shape::Circle),
        text("qq空间.png", 50, 50, "空间", kWhite, kPink, Shape::Circle),
        text("豆瓣.png", 50, 50, "豆瓣", kWhite, kMidGrey, Shape::Circle),
        text("易信.png", 50, 50, "易信", kWhite, kPinkDark, Shape::Circle),
        icon("短信.png", 50, 50, "bubble", kWhite, kPink, Shape::Circle),
        icon("朋友圈.png", 50, 50, "aperture", kWhite, kGrey, Shape::Circle),

        // App picture, logos and stand-ins for pictures still downloading.
        text("icon.png", 60, 60, "贝", kWhite, kPink),
        text("登陆界面.png", 88.5, 88.5, "贝", kWhite, kPink),
        icon("iphone.png", 40, 40, "shop", kMidGrey, kPale, Shape::Circle),
        icon("defaultImage", 80, 80, "photo", kMidGrey, kPale),
        icon("phone.png", 120, 120, "photo", kMidGrey, kPale),
        scene("phone5.png", 320, 120, "photo", "", "", kPale, kMidGrey),
        scene("iphone5.png", 320, 145, "photo", "Pockabell", "", kPale, kMidGrey),
        scene("默认广告图.png", 320, 568, "", "Pockabell", "品质生活 无微不至", kPinkPale, kPink),

        // Login, registration and profile.
        scene("登陆界面背景.png", 320, 215, "", "Pockabell", "品质生活 无微不至", kPink),
        icon("邮件.png", 16.5, 12, "mail", kMidGrey),
        icon("锁.png", 13.5, 16, "lock", kMidGrey),
        panel("th_login_input.png", 180, 31, kWhite, kLightGrey),
        panel("th_profile_bg.png", 261, 31, kWhite, kLightGrey),
        panel("th_register_pwd.png", 260, 30, kWhite, kLightGrey),
        panel("th_register_btn.png", 261, 31, kWhite, kLightGrey),
        panel("th_register_btn-an.png", 261, 31, kPink, kPinkDark),
        panel("th_register_code.png", 51, 31, kWhite, kLightGrey),
        panel("th_register_get.png", 51, 31, kPink, kPinkDark),
        icon("th_register_read.png", 15, 15, "box_checked", kPink),
        icon("注册3_09.png", 20, 20, "check", kWhite, kPink, Shape::Circle),
        icon("th_profile_checkbox0.png", 11, 11, "radio_empty", kMidGrey),
        icon("th_editshop_show.png", 11, 11, "radio_checked", kPink),
        icon("th_editshop_hide.png", 11, 11, "radio_empty", kMidGrey),
        scene("th_help_bg.jpg", 320, 1397, "help", "新手帮助", "开店 · 选货 · 分享 · 收益", kPale, kPink),

        // Store page and goods.
        scene("mystore_bg.png", 320, 130, "", "", "", kPink),
        icon("选货.png", 16, 16, "plus_box", kMidGrey),
        icon("排序.png", 16, 16, "filter", kMidGrey),
        icon("分享.png", 16, 16, "share", kMidGrey),
        icon("asc_pic.png", 11, 11, "sort_up", kPink),
        icon("desc_pic.png", 11, 11, "sort_down", kPink),
        icon("type_category.png", 30, 30, "grid", kPink),
        icon("brand_category.png", 30, 30, "crown", kPink),
        icon("complex_categroy.png", 30, 30, "sort", kPink),
        icon("brand_icon.png", 25, 25, "crown", kPink),
        icon("ic-11.png", 22, 22, "heart", kPink),
        icon("ic-13.png", 13, 13, "plus", kPink),
        icon("ic-15.png", 13, 13, "share", kMidGrey),
        icon("ic-17.png", 20, 20, "down_box", kMidGrey),
        icon("small_horn.png", 22, 22, "horn", kPink),
        text("热门推荐.png", 84, 16, "— 热门推荐 —", kPink, kWhite, Shape::None),
        icon("bigHeart.png", 31.5, 31.5, "heart", kMidGrey),
        icon("bigHeart_h.png", 31.5, 31.5, "heart_filled", kPink),
        icon("Store_detail_shark.png", 40, 40, "check", kWhite, kMidGrey, Shape::Circle),
        icon("icon_tianjiadianpu.png", 40, 40, "plus", kWhite, kPink, Shape::Circle),
        icon("comm_detail_exit.png", 11.5, 11.5, "close", kMidGrey),
        icon("icon_shop.png", 30, 30, "shop", kPink),
        icon("icon_iphone.png", 30, 30, "phone", kPink),
        icon("图文详情 copy.png", 30, 30, "doc", kPink),
        // Sort keys of the brand products page: a direction arrow that turns with the direction.
        icon("按销量.png", 20, 20, "sort_down", kMidGrey),
        icon("按返利.png", 20, 20, "sort_down", kMidGrey),
        icon("按价格.png", 20, 20, "sort_down", kMidGrey),
        icon("按库存.png", 20, 20, "sort_down", kMidGrey),
        icon("icon_zheng.png", 12, 12, "check", kWhite, kPink, Shape::Circle),
        icon("icon_no.png", 12, 12, "close", kWhite, kMidGrey, Shape::Circle),
        text("icon_gife.png", 12, 12, "豆", kWhite, kPink, Shape::Circle),
        icon("add", 50, 50, "plus", kMidGrey),

        // Cart, addresses and payment.
        icon("cart_delete.png", 30, 30, "trash", kMidGrey),
        icon("ws_select_add0.png", 20, 20, "radio_empty", kMidGrey),
        icon("ws_select_add1.png", 20, 20, "radio_checked", kPink),
        icon("select_pay.png", 17, 17, "radio_checked", kPink),
        icon("unselect_pay.png", 17, 17, "radio_empty", kMidGrey),
        icon("addr_icon.png", 16, 24, "pin", kPink),
        text("icon_purzopay.png", 25, 25, "P", kWhite, kPink),
        text("icon48_appwx_logo.png", 25, 25, "微", kWhite, kGrey),
        text("bank_pay.png", 28, 18, "银联", kWhite, kPinkDark),
        text("ani_pay.png", 25, 25, "支", kWhite, kMidGrey),
        icon("pay_successed_love.png", 52, 35, "heart_filled", kPink),
        code("wechat_service_code.png", 160, 160, kServiceAccountAddress),
        icon("收货人信息.png", 22, 22, "person", kPink),
        icon("累计购买.png", 22, 22, "bag", kPink),
        icon("callPhone.png", 18, 18, "phone", kPink),
        icon("callMessage.png", 18, 18, "bubble", kPink),

        // Orders.
        icon("订单详情(3_03.png", 22, 22, "person", kPink),
        icon("订单详情(3_06.png", 22, 22, "bag", kPink),
        icon("订单详情(3_09.png", 22, 22, "doc", kPink),
        icon("orderDetail_status.png", 18.5, 16.5, "truck", kPink),
        icon("orderDetail_address.png", 18.5, 18.5, "pin", kPink),
        icon("orderDetail_message.png", 18.5, 18.5, "bubble", kPink),
        icon("waitPay.png", 25, 25, "wallet"),
        icon("waitSend.png", 25, 25, "package"),
        icon("waitGet.png", 25, 25, "truck"),
        icon("completed.png", 25, 25, "check_circle"),
        icon("goodsReturn.png", 25, 25, "return"),
        icon("personal_center_logistics_4.png", 50, 50, "truck", kPink),
        icon("personal_center_group_4.png", 50, 50, "people", kPink),
        icon("personal_center_bank_4.png", 50, 50, "card", kPink),
        icon("客户_03.png", 120, 120, "people", kMidGrey, kPale, Shape::Circle),

        // Sales, profit and statistics.
        icon("profit_person.png", 30, 30, "person", kPink),
        icon("th_profit_money.png", 17, 17, "yen", kWhite, kPink, Shape::Circle),
        text("th_profit_finish.png", 42, 16, "已到账", kWhite, kPink),
        text("th_profit_not.png", 42, 16, "未到账", kWhite, kMidGrey),
        text("th_profit_applied.png", 42, 16, "申请中", kPink, kPinkPale),
        icon("铜板.png", 10, 10, "coin", kPink),
        tagPanel("price_bg_small.png", 151, 20, 42, kWhite, kPink),
        scene("wo_count_Rectangle.png", 320, 149.5, "", "", "", kPink),
        icon("wo_count_top100.png", 128, 104, "trophy", kWhite),
        icon("wo_count_order.png", 17, 14, "doc", kPink),
        icon("wo_count_money.png", 16, 16, "yen", kPink),
        icon("wo_count_tatl.png", 14, 14, "person", kPink),

        // Currency account and top-up.
        icon("addzorb.png", 120, 120, "plus", kPink, kPinkPale, Shape::Circle),
        icon("cash_zorb.png", 25, 25, "wallet", kPink),
        icon("detail_zorb.png", 25, 25, "list", kPink),
        icon("sever_zorb.png", 25, 25, "gear", kPink),
        scene("cz_bg.png", 320, 311.5, "", "", "", kPink),
        icon("cz_circle.png", 182, 197, "plate", kWhite),
        icon("cz_dianzijuan.png", 30, 30, "ticket", kPink),
        icon("cz_huafei.png", 30, 30, "phone", kPink),
        icon("small_recharge_icon@3x.png", 64, 64, "phone", kWhite, kPink, Shape::Circle),
        icon("successedExchange.png", 142, 142, "check", kWhite, kPink, Shape::Circle),
        icon("successedEixt.png", 16, 16, "close", kMidGrey),

        // Welfare, coupons, gift packages and beans.
        icon("icon_youhuiquan.png", 30, 30, "ticket", kPink),
        icon("icon_libao.png", 30, 30, "gift", kPink),
        icon("icon_wode tunedou.png", 30, 30, "coin", kPink),
        ticket("liuliang.png", 300, 70, kPink),
        ticket("huafei.png", 300, 70, 0xff8a00),
        ticket("hongbao.png", 300, 70, 0xe8382f),
        dialog("tuneotankuang.png", 256, 235, "coin", "Tuneo豆来啦\n购物赚豆 · 100豆抵1元", "不再提示"),
        icon("tuneo_cha.png", 50, 50, "close", kWhite, kGrey, Shape::Circle),
        text("tuneo_chakan.png", 62, 62, "查看", kWhite, kPink, Shape::TopBar),
        icon("tuneo_kuang.png", 25, 25, "box_empty", kMidGrey),
        icon("tuneo_gou.png", 25, 25, "box_checked", kPink),
        scene("tuneogonglue.png", 320, 568, "coin", "Tuneo豆攻略", "逛一逛 · 分享 · 下单 都能赚豆", kPink),
        icon("guanbi.png", 100, 100, "close", kWhite, kGrey, Shape::Circle),
        text("qianwang.png", 126, 126, "前往", kWhite, kPink, Shape::Circle),
    };

    // Pictures chosen by screen height: the launch cover (PNG) and the four guide pages (JPEG). The cover is
    // the first screen the app shows, so it is stored with a palette, which the app decodes fastest.
    for (const auto& screen : kScreens) {
        auto cover = scene(std::string("launch") + screen.suffix + ".png", screen.width, screen.height, "", "Pockabell",
            "品质生活 无微不至", kPink);
        cover.palette = true;
        list.push_back(cover);
    }
    const char* guideGlyphs[] = { "shop", "cart", "share", "yen" };
    const char* guideTitles[] = { "开一家自己的店", "海量好货一键上架", "分享给朋友", "轻松赚取收益" };
    const char* guideLines[] = { "一部手机 零成本开店", "品牌直供 正品保证", "微信 QQ 微博 一键分享", "立即体验" };
    for (int i = 0; i < 4; ++i) {
        for (const auto& screen : kScreens) {
            list.push_back(scene("guide" + std::to_string(i) + screen.suffix + ".jpg", screen.width, screen.height,
                guideGlyphs[i], guideTitles[i], guideLines[i], i % 2 ? kWhite : kPink, i % 2 ? kPink : kWhite));
        }
    }
    // The seller's order tabs, with a larger variant for the 736-point screen.
    const char* sellerTabs[][2] = { { "sellers_waitPay", "wallet" }, { "sellers_waitSendGoods", "package" },
        { "sellers_waitGetGoods", "check_circle" }, { "sellers_returnGoods", "return" } };
    for (auto& [name, glyph] : sellerTabs) {
        list.push_back(icon(std::string(name) + ".png", 26, 26, glyph, kPink));
        list.push_back(icon(std::string(name) + "_6p.png", 30, 30, glyph, kPink));
    }
    return list;
}

// Pictures the sample server hands out by address (tools/sample-replies/files/), stored once at their size in
// pixels, under the path the sample replies name.
inline std::vector<Picture> samplePictures()
{
    using namespace detail;
    return {
        scene("pic/start_640x1136.jpg", 640, 1136, "gift", "新品首发", "全场包邮 · 限时返利", kPink),
        scene("pic/2001.jpg", 300, 300, "gift", "春季新款连衣裙", "玫红 · 藏青", kPinkPale, kPink),
        // Storefront: banners, activity covers, goods and category icons.
        scene("pic/sf/banner_spring.jpg", 750, 290, "gift", "春季上新", "云南特产 满99包邮", kPink),
        scene("pic/sf/banner_honey.jpg", 750, 290, "heart", "进口蜂蜜", "限时返利 8%", 0xf3b100),
        scene("pic/sf/banner_web.jpg", 750, 290, "ticket", "店主福利", "领券再减20元", 0x2193ee),
        scene("pic/sf/cover_flash.jpg", 750, 200, "crown", "限时秒杀", "", 0xec1c8c),
        scene("pic/sf/cover_yunnan.jpg", 750, 290, "pin", "云南特产", "高原好物 产地直发", 0x7ed321),
        scene("pic/sf/cover_beauty.jpg", 750, 290, "heart_filled", "美妆专区", "大牌正品 低至5折", 0x9a16df),
        scene("pic/sf/goods_tea.jpg", 300, 300, "package", "普洱茶", "", 0x00c25e),
        scene("pic/sf/goods_honey.jpg", 300, 300, "heart", "百花蜜", "", 0xf3b100),
        scene("pic/sf/goods_rice.jpg", 300, 300, "bag", "五常大米", "", 0xff5500),
        scene("pic/sf/goods_cream.jpg", 300, 300, "heart_filled", "保湿面霜", "", 0x9a16df),
        scene("pic/sf/goods_nuts.jpg", 300, 300, "gift", "坚果礼盒", "", 0xc41f78),
        scene("pic/sf/goods_coffee.jpg", 300, 300, "bubble", "小粒咖啡", "", 0x4a4a4a),
        scene("pic/sf/cat_food.png", 80, 80, "bag", "", "", 0xff5500),
        scene("pic/sf/cat_beauty.png", 80, 80, "heart", "", "", 0x9a16df),
        scene("pic/sf/cat_home.png", 80, 80, "home", "", "", 0x2193ee),
        scene("pic/sf/cat_baby.png", 80, 80, "gift", "", "", 0xec1c8c),
        // Goods of the commodity, cart and brand samples.
        scene("pic/goods/quilt_1.jpg", 600, 600, "gift", "暖居四件套", "纯棉 · 亲肤", kPinkPale, kPink),
        scene("pic/goods/quilt_2.jpg", 600, 600, "photo", "暖居四件套", "红色 · 蓝色", kPink),
        scene("pic/goods/quilt_3.jpg", 600, 600, "package", "暖居四件套", "1.5米 · 1.8米", 0x4a90e2),
        scene("pic/goods/pillow.jpg", 300, 300, "gift", "记忆枕", "赠品", 0x7ed321),
        scene("pic/goods/towel.jpg", 300, 300, "bag", "纯棉毛巾", "三条装", 0x50e3c2),
        scene("pic/goods/mug.jpg", 300, 300, "gift", "陶瓷马克杯", "送礼佳品", 0xf5a623),
        scene("pic/goods/slippers.jpg", 300, 300, "bag", "居家拖鞋", "防滑静音", 0x9013fe),
        scene("pic/goods/blanket.jpg", 300, 300, "package", "法兰绒毯", "加厚保暖", 0xd0021b),
        scene("pic/goods/curtain.jpg", 300, 300, "photo", "遮光窗帘", "卧室客厅", kGrey),
        // Goods of the seller-shop replies and the shop's logo.
        scene("pic/goods_dress.jpg", 300, 300, "heart", "春季连衣裙", "", kPinkPale, kPink),
        scene("pic/goods_bag.jpg", 300, 300, "bag", "真皮手提包", "", 0xf5e6d3, 0x8b5a2b),
        scene("pic/goods_cup.jpg", 300, 300, "gift", "保温杯", "", 0xdcecf7, 0x2f6f9f),
        scene("pic/goods_milk.jpg", 300, 300, "package", "婴儿奶粉", "", 0xfff6d8, 0xc48a00),
        scene("pic/goods_lipstick.jpg", 300, 300, "ring", "丝绒口红", "", 0xfbe0e0, 0xb0203a),
        scene("pic/goods_tea.jpg", 300, 300, "coin", "西湖龙井", "", 0xe3f2dc, 0x3c7a2a),
        scene("pic/shop_logo.jpg", 200, 200, "shop", "小贝", "", kPink, kWhite),
    };
}

}
