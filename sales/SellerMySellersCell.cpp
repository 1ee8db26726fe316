/*
 * Lays out a row of three SellersButton instances, each a third of the screen wide, and passes
 * their taps on. The constructor creates the buttons with default pictures; setDataArr later sets
 * titles and pictures from the models and hides any button without one. A tap goes through
 * btnClick to the weak delegate.
 */
#include "sales/SellerMySellersCell.h"

#include "platform/ui/screen.h"
#include "platform/ui/tap.h"

using namespace platform;

namespace {

// The default picture for each button, by index.
constexpr const char* kPictures[] = { "personal_center_logistics_4", "personal_center_group_4", "personal_center_bank_4" };

double screenWidth()
{
    return Screen::main().bounds().width;
}

}

SellersButton::SellersButton()
{
    setUp();
}

SellersButton::SellersButton(const Rect& frame)
    : Button(frame)
{
    setUp();
}

void SellersButton::setUp()
{
    setTitle("待买家付款", ControlState::Normal);
    setTitle("待买家付款", ControlState::Highlighted);
    setTitleColor(Color::gray(), ControlState::Normal);
    setTitleColor(Color::darkGray(), ControlState::Highlighted);
    setImage(Image::named("personal_center_logistics_4"));
    setFont(Font::systemFont(12));
    titleLabel()->setTextAlignment(TextAlignment::Center);
}

Rect SellersButton::imageRectForContentRect(const Rect& contentRect) const
{
    // For example, a content height of 135 gives a 65-point picture; on a 375-point screen the
    // margin is (375 - 195) / 6 = 30, which centres the picture in a 125-point button.
    double side = contentRect.height * 65 / 135;
    double margin = (screenWidth() - 3 * side) / 6;
    return { margin, 0, side, side };
}

Rect SellersButton::titleRectForContentRect(const Rect& contentRect) const
{
    double h = contentRect.height;
    double side = h * 65 / 135;
    double margin = (screenWidth() - 3 * side) / 6;
    // The title spans margin + picture + margin, which is a third of the screen width, and starts
    // 2 points below the picture; for a height of 135 it is 20 points tall at y 67.
    return { 0, side + 2, side + 2 * margin, h * 20 / 135 };
}

std::shared_ptr<SellerMySellersCell> SellerMySellersCell::sellerMysellersCellWithTableView(TableView& tableView)
{
    if (auto cell = std::dynamic_pointer_cast<SellerMySellersCell>(tableView.dequeueReusableCellWithIdentifier(kIdentifier)))
        return cell;
    return std::make_shared<SellerMySellersCell>(TableViewCellStyle::Default, kIdentifier);
}

SellerMySellersCell::SellerMySellersCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier))
{
    double width = screenWidth();
    // Equals 60 + (width - 180) / 3, which is width / 3.
    double step = 60 + 2 * (width - 180) / 6;
    for (int i = 0; i < 3; ++i) {
        auto button = std::make_shared<SellersButton>(Rect { i * step, 0, step, cellHeight });
        button->setImage(Image::named(kPictures[i]), ControlState::Normal);
        button->setImage(Image::named(kPictures[i]), ControlState::Highlighted);
        // The handler receives a plain Control and casts it back; only SellersButton instances are
        // registered here.
        onTap(*button, this, [](SellerMySellersCell& cell, Control& control) {
            cell.btnClick(static_cast<SellersButton&>(control));
        });
        contentView()->addSubview(button);
        btnArrs.push_back(button);
    }
}

void SellerMySellersCell::setDataArr(std::vector<SellerMySellersModel> models)
{
    m_dataArr = std::move(models);
    for (std::size_t i = 0; i < btnArrs.size(); ++i) {
        auto& button = btnArrs[i];
        // Models past the third are ignored; buttons past the last model are hidden.
        if (i >= m_dataArr.size()) {
            button->setHidden(true);
            continue;
        }
        const auto& model = m_dataArr[i];
        button->setTitle(model.title, ControlState::Normal);
        button->setTitle(model.title, ControlState::Highlighted);
        button->setImage(Image::named(model.image), ControlState::Normal);
        button->setImage(Image::named(model.image), ControlState::Highlighted);
        // Unhidden, so a reused row that is given more models shows those buttons again.
        button->setHidden(false);
    }
}

void SellerMySellersCell::btnClick(SellersButton& button)
{
    // If the delegate is gone, the tap does nothing; a button without a Normal title reports an
    // empty string.
    if (auto listener = delegate.lock())
        listener->mySellersCellWhitchBtnClick(button.titleForState(ControlState::Normal).value_or(""));
}
