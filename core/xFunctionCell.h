#pragma once

// One function tile of the Mine page: a white rounded button with an icon over its name. A tap hands the
// tile's index to its delegate (held weakly).

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

#include <memory>

class xFunctionCellDelegate {
public:
    virtual ~xFunctionCellDelegate() = default;
    virtual void goFunctionByIndex(int index) = 0;
};

class xFunctionCell : public platform::View {
public:
    // Builds the tile for its frame: laid out for 96 by 99 design points, then scaled for the screen.
    explicit xFunctionCell(const platform::Rect& frame);

    std::weak_ptr<xFunctionCellDelegate> delegate;
    int nFunIndex { 0 };
    std::shared_ptr<platform::Label> m_funName;
    std::shared_ptr<platform::ImageView> m_funIcon;

    void onEnterMainView();
};
