#pragma once

// The rows of the confirm-order page: the address row, a payment channel row, a deduction row (coupon,
// coins, beans) and a goods row. Rows only show what the page gives them; their buttons and fields
// report to the page.

#include "platform/ui/table_view_cell.h"

#include <memory>

namespace platform {
class ImageView;
class Label;
}

class AddrCell : public platform::TableViewCell {
public:
    AddrCell();
    std::shared_ptr<platform::Label> m_receiveUserName;
    std::shared_ptr<platform::Label> m_receiveUserTel;
    std::shared_ptr<platform::Label> m_addr;
};

class PaymentCell : public platform::TableViewCell {
public:
    PaymentCell();
    std::shared_ptr<platform::ImageView> imgBg;
    std::shared_ptr<platform::Label> payL;
    std::shared_ptr<platform::ImageView> imgBox;
};

class KelvaBiCell : public platform::TableViewCell {
public:
    KelvaBiCell();
    std::shared_ptr<platform::ImageView> imgBg;
    std::shared_ptr<platform::Label> payL;
    std::shared_ptr<platform::ImageView> imgBox;
    std::shared_ptr<platform::ImageView> imgArrow;
};

class ProductCell : public platform::TableViewCell {
public:
    ProductCell();
    std::shared_ptr<platform::ImageView> imgBg;
    std::shared_ptr<platform::Label> nameL;
    std::shared_ptr<platform::Label> priceL;
    std::shared_ptr<platform::Label> numL;
    std::shared_ptr<platform::Label> colorL;
    std::shared_ptr<platform::Label> sizeL;
};
