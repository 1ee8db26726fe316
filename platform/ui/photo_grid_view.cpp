/*
 * These are the shared picker pieces. addPhotoPageBar adds a fixed-height bar with a centred title
 * and optional left and right buttons to a page's root view. reportAndClose and
 * dismissIfStillPresented close a page once without dismissing it twice. PhotoGridView lays out
 * square thumbnail buttons in four columns, each with a hidden tick that setTicked shows or hides,
 * and a tap on a cell reaches onTap with that cell's index.
 */
#include "platform/ui/photo_grid_view.h"

#include "platform/ui/image_drawing.h"
#include "platform/ui/screen.h"

#include <cairo.h>

#include <cmath>
#include <numbers>

namespace platform {

namespace {

constexpr double tickSide = 22;

// A green disc with a white check mark.
std::shared_ptr<Image> tickImage()
{
    // The tick is drawn once at scale 2 and shared by every tick in every grid.
    static std::shared_ptr<Image> image = imageByDrawing({ tickSide, tickSide }, 2, [](cairo_t* cr) {
        cairo_arc(cr, tickSide / 2, tickSide / 2, tickSide / 2 - 1, 0, 2 * std::numbers::pi);
        cairo_set_source_rgb(cr, 0.16, 0.72, 0.33);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_set_line_width(cr, 2.2);
        cairo_move_to(cr, 6, 11.5);
        cairo_line_to(cr, 9.5, 15);
        cairo_line_to(cr, 16.5, 7.5);
        cairo_stroke(cr);
    });
    return image;
}

}

PhotoPageBar addPhotoPageBar(View& root, const std::string& title, std::optional<std::string> left,
    std::optional<std::string> right, bool dark)
{
    double width = root.bounds().width;
    Color background = dark ? Color::rgb255(20, 20, 20, 0.9) : Color::rgb255(248, 248, 248);
    Color text = dark ? Color::white() : Color::black();
    Color tint = dark ? Color::white() : Color::rgb255(0, 122, 255);

    PhotoPageBar bar;
    bar.bar = std::make_shared<View>(Rect { 0, 0, width, PhotoPageBar::height });
    bar.bar->setBackgroundColor(background);
    root.addSubview(bar.bar);
    auto line = std::make_shared<View>(Rect { 0, PhotoPageBar::height - 0.5, width, 0.5 });
    line->setBackgroundColor(dark ? Color::rgb255(60, 60, 60) : Color::rgb255(200, 200, 200));
    bar.bar->addSubview(line);

    // The title and buttons start at y 20, below the status-bar part of the 64-high bar. The title
    // spans the width between the two 80-wide button slots.
    bar.title = std::make_shared<Label>(Rect { 80, 20, width - 160, 44 });
    bar.title->setText(title);
    bar.title->setFont(Font::boldSystemFont(17));
    bar.title->setTextColor(text);
    bar.title->setTextAlignment(TextAlignment::Center);
    bar.bar->addSubview(bar.title);

    auto makeButton = [&](const std::string& label, double x) {
        auto button = std::make_shared<Button>(Rect { x, 20, 80, 44 });
        button->setTitle(label);
        button->setTitleColor(tint);
        // In both styles, disabled buttons show grey titles.
        button->setTitleColor(Color::rgb255(170, 170, 170), ControlState::Disabled);
        button->setFont(Font::systemFont(16));
        bar.bar->addSubview(button);
        return button;
    };
    if (left)
        bar.left = makeButton(*left, 0);
    if (right)
        bar.right = makeButton(*right, width - 80);
    return bar;
}

void dismissIfStillPresented(ViewController& page)
{
    auto presenter = page.presentingViewController();
    // The page is dismissed only while its presenter still shows it, so a page the delegate
    // already dismissed is not dismissed a second time.
    if (presenter && presenter->presentedViewController().get() == &page)
        page.dismissViewControllerAnimated(true);
}

void reportAndClose(ViewController& page, bool& closing, const std::function<void()>& report)
{
    if (closing)
        return;
    // The flag is set before report runs, so a call made from inside the report returns at once.
    closing = true;
    // This holds the page alive while the report and the dismissal run.
    auto keepAlive = page.shared_from_this();
    if (report)
        report();
    dismissIfStillPresented(page);
}

std::shared_ptr<Button> addShutterButton(View& root)
{
    constexpr double side = 66;
    Rect b = root.bounds();
    // The button is centred across the root and within the bottom control band: on a 320 by 568
    // root, the 66-point button sits at (127, 485).
    auto shutter = std::make_shared<Button>(Rect { (b.width - side) / 2, b.height - cameraControlsHeight + (cameraControlsHeight - side) / 2, side, side });
    shutter->setBackgroundColor(Color::white());
    // A corner radius of half the side makes the square button round.
    shutter->setCornerRadius(side / 2);
    shutter->setBorderWidth(5);
    shutter->setBorderColor(Color::rgb255(170, 170, 170));
    root.addSubview(shutter);
    return shutter;
}

PhotoGridView::PhotoGridView(const Rect& frame)
    : ScrollView(frame)
{
    setBackgroundColor(Color::white());
    setAlwaysBounceVertical(true);
}

void PhotoGridView::setThumbnails(const std::vector<std::shared_ptr<Image>>& thumbnails)
{
    for (auto& cell : m_cells)
        cell->removeFromSuperview();
    m_cells.clear();
    m_ticks.clear();

    double width = bounds().width;
    // Example: a grid 320 wide gives floor((320 − 4·5) / 4) = 75-point cells, and thumbnail 5 then
    // lands at column 1, row 1, at (83, 83).
    double side = std::floor((width - spacing * (columns + 1)) / columns);
    for (size_t i = 0; i < thumbnails.size(); ++i) {
        double x = spacing + static_cast<double>(i % columns) * (side + spacing);
        double y = spacing + static_cast<double>(i / columns) * (side + spacing);
        auto cell = std::make_shared<Button>(Rect { x, y, side, side });
        cell->setBackgroundImage(thumbnails[i]);
        cell->setBackgroundColor(Color::rgb255(230, 230, 230));
        cell->setClipsToBounds(true);
        cell->addTarget(ControlEvent::TouchUpInside, [this, i](Control&) {
            if (onTap)
                onTap(i);
        });
        auto tick = std::make_shared<ImageView>(tickImage());
        // The tick sits 3 points in from the cell's top-right corner.
        tick->setFrame({ side - tickSide - 3, 3, tickSide, tickSide });
        tick->setHidden(true);
        cell->addSubview(tick);
        addSubview(cell);
        m_cells.push_back(cell);
        m_ticks.push_back(tick);
    }
    // Rows are rounded up: 5 thumbnails need 2 rows, so the content is 4 + 2·79 = 162 high.
    size_t rows = (thumbnails.size() + columns - 1) / columns;
    setContentSize({ width, spacing + static_cast<double>(rows) * (side + spacing) });
}

void PhotoGridView::setTicked(size_t index, bool ticked)
{
    // Indices past the end of the grid are ignored.
    if (index < m_ticks.size())
        m_ticks[index]->setHidden(!ticked);
}

bool PhotoGridView::isTicked(size_t index) const
{
    return index < m_ticks.size() && !m_ticks[index]->isHidden();
}

}
