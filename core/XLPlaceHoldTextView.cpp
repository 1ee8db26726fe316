/*
 * Keeps a placeholder label beneath a text view's text and switches its alpha by whether the text
 * is empty. initTextView registers the change observer, holding the view weakly, and sets
 * m_observing. Only views made that way observe, and only they unregister in the destructor.
 * drawRect builds the label lazily on the first draw that has a placeholder, and after that
 * textChanged and setText update its alpha.
 */
#include "core/XLPlaceHoldTextView.h"

std::shared_ptr<XLPlaceHoldTextView> XLPlaceHoldTextView::initTextView()
{
    auto view = std::make_shared<XLPlaceHoldTextView>();
    std::weak_ptr<XLPlaceHoldTextView> weak = view;
    // Any text view's change, as the platform's notice is observed without a sender.
    view->m_observation = platform::NotificationCenter::defaultCenter().addObserver(view,
        platform::TextView::textDidChangeNotification, [weak](const platform::Notification&) {
            if (auto self = weak.lock())
                self->textChanged();
        });
    view->m_observing = true;
    return view;
}

XLPlaceHoldTextView::XLPlaceHoldTextView() = default;

XLPlaceHoldTextView::~XLPlaceHoldTextView()
{
    if (m_observing)
        platform::NotificationCenter::defaultCenter().removeObserver(m_observation);
}

void XLPlaceHoldTextView::textChanged()
{
    if (m_placeHold.empty())
        return;
    // The label is found by its tag, so nothing happens before the first draw has made it.
    if (auto placeholder = viewWithTag(placeholderTag))
        placeholder->setAlpha(text().empty() ? 1 : 0);
}

void XLPlaceHoldTextView::setText(std::string text)
{
    TextView::setText(std::move(text));
    textChanged();
}

void XLPlaceHoldTextView::drawRect(platform::Graphics& graphics, const platform::Rect& rect)
{
    if (!m_placeHold.empty()) {
        if (!m_placeHoldLabel) {
            // The width comes from the bounds at the first draw, 8 points in from each side. The
            // label starts hidden and is shown below when the text is empty.
            m_placeHoldLabel = std::make_shared<platform::Label>(platform::Rect { 8, 8, bounds().width - 16, 0 });
            m_placeHoldLabel->setNumberOfLines(0);
            m_placeHoldLabel->setFont(font());
            m_placeHoldLabel->setBackgroundColor(platform::Color::clear());
            m_placeHoldLabel->setTextColor(m_placeHoldColor);
            m_placeHoldLabel->setAlpha(0);
            m_placeHoldLabel->setTag(placeholderTag);
            addSubview(m_placeHoldLabel);
        }
        m_placeHoldLabel->setText(m_placeHold);
        m_placeHoldLabel->sizeToFit();
        // Sent to the back on every draw so that the typed text draws above it.
        sendSubviewToBack(m_placeHoldLabel.get());
    }
    if (text().empty() && !m_placeHold.empty()) {
        if (auto placeholder = viewWithTag(placeholderTag))
            placeholder->setAlpha(1);
    }
    TextView::drawRect(graphics, rect);
}
