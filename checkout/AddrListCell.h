#pragma once

// One address in the address book and on the address choice page: the receiver's name and phone, and
// below them the address line, "[默认]" and pink for the default address.

#include "platform/foundation/value.h"
#include "platform/ui/table_view_cell.h"

#include <memory>

namespace platform {
class Label;
}

class AddrListCell : public platform::TableViewCell {
public:
    static constexpr double kHeight = 85;
    static constexpr const char* kReuseIdentifier = "AddrListCell";

    AddrListCell();

    // Fills the labels; the name is pink when the address is the one chosen for the order.
    void showRecord(const platform::Value& record, bool isDefault, bool chosen);

    std::shared_ptr<platform::Label> m_receiveUserName;
    std::shared_ptr<platform::Label> m_receiveUserTel;
    std::shared_ptr<platform::Label> m_addr;
};
