#pragma once

// The white title bar of a page: an image view into which pages put their own buttons, with a centred
// title label across it. When the bar lays out, the title's text keeps clear of everything drawn beside
// it (the back arrow at the left, a page's buttons at the right, shown or still hidden), the same space
// off both sides so that it stays centred; a title too long for the space left ends with "…". The title
// label keeps its frame.

#include "platform/ui/image_view.h"

#include <memory>

namespace platform {
class Label;
}

class TitleBar : public platform::ImageView {
public:
    using platform::ImageView::ImageView;

    void setTitleLabel(const std::shared_ptr<platform::Label>& title);
    void layoutSubviews() override;

    // Space kept between the title's text and the views beside it.
    static constexpr double kTitleGap = 8;

private:
    std::weak_ptr<platform::Label> m_title;
};
