/*
 * Draws and runs a sheet of choices. The constructor puts the titles in index order: destructive
 * first, then others, then cancel. showInView registers the sheet in the shared OpenPanelList,
 * which calls build to lay out the buttons. build stacks a rounded cancel group at the bottom and
 * the title and other buttons in a group above it. Each button's TouchUpInside reaches tapped
 * through a weak pointer, and tapped, like dismissal, goes back through the open list.
 */
#include "platform/ui/action_sheet.h"

#include "platform/ui/label.h"
#include "platform/ui/open_panel_list.h"

namespace platform {

namespace {

using OpenSheets = OpenPanelList<ActionSheet>;

constexpr Color tint = Color::rgb255(0, 122, 255);
constexpr Color destructive = Color::rgb255(255, 59, 48);
constexpr Color separator = Color::rgb255(200, 199, 204);
constexpr double margin = 8;
constexpr double rowHeight = 44;

std::shared_ptr<View> group(double x, double width)
{
    auto v = std::make_shared<View>(Rect { x, 0, width, 0 });
    v->setBackgroundColor(Color::white(0.97, 1));
    v->setCornerRadius(4);
    v->setClipsToBounds(true);
    return v;
}

}

ActionSheet::ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
    std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle,
    std::vector<std::string> otherButtonTitles)
    : m_title(std::move(title))
    , m_delegate(std::move(delegate))
{
    setBackgroundColor(Color::white(0, 0.4));
    if (destructiveButtonTitle) {
        m_destructiveIndex = 0;
        m_buttonTitles.push_back(std::move(*destructiveButtonTitle));
    }
    for (auto& other : otherButtonTitles)
        m_buttonTitles.push_back(std::move(other));
    if (cancelButtonTitle) {
        // The cancel index is the count before it is added: a destructive title and two others put
        // cancel at 3.
        m_cancelIndex = numberOfButtons();
        m_buttonTitles.push_back(std::move(*cancelButtonTitle));
    }
}

std::string ActionSheet::buttonTitleAtIndex(int index) const
{
    if (index < 0 || index >= numberOfButtons())
        return {};
    return m_buttonTitles[static_cast<size_t>(index)];
}

int ActionSheet::firstOtherButtonIndex() const
{
    // With a destructive button, the first other button is 1. With only a destructive and a cancel
    // button, 1 is the cancel index, so the result is -1.
    int first = m_destructiveIndex == 0 ? 1 : 0;
    return first < numberOfButtons() && first != m_cancelIndex ? first : -1;
}

bool ActionSheet::isVisible() const
{
    return OpenSheets::contains(*this);
}

std::shared_ptr<Button> ActionSheet::buttonViewAtIndex(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_buttonViews.size()))
        return nullptr;
    return m_buttonViews[static_cast<size_t>(index)];
}

void ActionSheet::build()
{
    // build can run more than once, so the groups from the last layout are removed first and every
    // button slot is cleared.
    for (auto sub : subviews())
        sub->removeFromSuperview();
    m_buttonViews.assign(static_cast<size_t>(numberOfButtons()), nullptr);
    Rect b = bounds();
    double width = b.width - 2 * margin;
    // The button actions capture a weak pointer so the buttons the sheet owns do not keep it
    // alive. shared_from_this requires the sheet to be held by a shared_ptr.
    std::weak_ptr<ActionSheet> weak = std::static_pointer_cast<ActionSheet>(shared_from_this());

    auto addButton = [&](View& box, int index, double y) {
        // The separator is drawn only between rows, never above the first row of a group.
        if (y > 0) {
            auto line = std::make_shared<View>(Rect { 0, y, width, 0.5 });
            line->setBackgroundColor(separator);
            box.addSubview(line);
        }
        auto button = std::make_shared<Button>(Rect { 0, y, width, rowHeight });
        button->setTitle(m_buttonTitles[static_cast<size_t>(index)]);
        button->setTitleColor(index == m_destructiveIndex ? destructive : tint);
        button->setFont(index == m_cancelIndex ? Font::boldSystemFont(20) : Font::systemFont(20));
        button->addTarget(ControlEvent::TouchUpInside, [weak, index](Control&) {
            if (auto sheet = weak.lock())
                sheet->tapped(index);
        });
        box.addSubview(button);
        m_buttonViews[static_cast<size_t>(index)] = button;
    };

    auto main = group(margin, width);
    double y = 0;
    // The title takes its fitted height plus 14 above and 14 below: a 32-point label starts the
    // buttons at y 60.
    if (!m_title.empty()) {
        auto label = std::make_shared<Label>();
        label->setFont(Font::systemFont(13));
        label->setTextColor(Color::rgb255(143, 142, 148));
        label->setNumberOfLines(0);
        label->setTextAlignment(TextAlignment::Center);
        label->setText(m_title);
        Size size = label->sizeThatFits({ width - 32, 10000 });
        label->setFrame({ 16, 14, width - 32, size.height });
        main->addSubview(label);
        y = size.height + 28;
    }
    for (int i = 0; i < numberOfButtons(); ++i) {
        // The cancel button is left out here; it gets its own group below.
        if (i == m_cancelIndex)
            continue;
        addButton(*main, i, y);
        y += rowHeight;
    }
    // Layout runs bottom up: on a 568-point sheet the cancel group spans 516 to 560, and the main
    // group ends at 508.
    double bottom = b.height - margin;
    if (m_cancelIndex >= 0) {
        auto cancel = group(margin, width);
        addButton(*cancel, m_cancelIndex, 0);
        cancel->setFrame({ margin, bottom - rowHeight, width, rowHeight });
        addSubview(cancel);
        bottom -= rowHeight + margin;
    }
    // With no title and no button besides cancel, y stays 0 and the main group is not added.
    if (y > 0) {
        main->setFrame({ margin, bottom - y, width, y });
        addSubview(main);
    }
}

void ActionSheet::showInView(const std::shared_ptr<View>& view)
{
    if (isVisible())
        return;
    m_shownIn = view;
    // The open list runs build when it shows the sheet.
    OpenSheets::open(*this, [this] { build(); });
}

void ActionSheet::tapped(int index)
{
    // The index goes to the open list with onClickedButtonAtIndex.
    OpenSheets::tapped(*this, index, onClickedButtonAtIndex);
}

void ActionSheet::dismissWithClickedButtonIndex(int index, bool animated)
{
    // The open list gets dismissDuration for the animated case.
    OpenSheets::dismiss(*this, index, animated, dismissDuration);
}

std::vector<std::shared_ptr<ActionSheet>> ActionSheet::openSheets()
{
    return OpenSheets::panels();
}

void ActionSheet::resetForTests()
{
    OpenSheets::reset();
}

}
