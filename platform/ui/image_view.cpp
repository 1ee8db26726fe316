/*
 * Shows one shared image, drawn into the rect that its content mode picks inside the view.
 * Interaction is switched off in every constructor.
 */
#include "platform/ui/image_view.h"

namespace platform {

ImageView::ImageView()
{
    setUserInteractionEnabled(false);
}

ImageView::ImageView(const Rect& frame)
    : View(frame)
{
    setUserInteractionEnabled(false);
}

ImageView::ImageView(std::shared_ptr<Image> image)
    : View(Rect { {}, image ? image->size() : Size {} })
    , m_image(std::move(image))
{
    setUserInteractionEnabled(false);
}

void ImageView::setImage(std::shared_ptr<Image> image)
{
    // Setting the same image pointer again skips the redraw.
    if (image == m_image)
        return;
    m_image = std::move(image);
    setNeedsDisplay();
}

Size ImageView::sizeThatFits(Size size) const
{
    return m_image ? m_image->size() : size;
}

void ImageView::drawRect(Graphics& graphics, const Rect& rect)
{
    // Without an image nothing is drawn, so the background shows.
    if (m_image)
        graphics.drawImage(m_image, rectForContentMode(contentMode(), m_image->size(), rect));
}

}
