#pragma once

// A view that shows an image under its content mode. Like the platform's, it starts with interaction off.

#include "platform/ui/image.h"
#include "platform/ui/view.h"

#include <memory>

namespace platform {

class ImageView : public View {
public:
    ImageView();
    explicit ImageView(const Rect& frame);
    // Sized to the image, at the origin.
    explicit ImageView(std::shared_ptr<Image> image);

    const std::shared_ptr<Image>& image() const { return m_image; }
    void setImage(std::shared_ptr<Image> image);

    // The image's size (the current size without an image).
    Size sizeThatFits(Size size) const override;
    void drawRect(Graphics& graphics, const Rect& rect) override;

private:
    std::shared_ptr<Image> m_image;
};

}
