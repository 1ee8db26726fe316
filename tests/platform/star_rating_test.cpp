/*
 * Tests a five-star rating row, checked through a page that builds three rows when it loads and
 * records each delegate report as a (row index, rating) pair. The checks cover four things. A tap
 * on star N lights stars 1 to N and reports N, while setRating clamps its value and reports
 * nothing. Each row keeps its own value, and a destroyed delegate does not stop a tap from setting
 * the rating. Stars split the row's width into equal shares. Before each test the fixture installs
 * a new page as the window's root, and taps go through a picker driver built on the fixture's
 * screen driver.
 */
#include "ui_screen_fixture.h"

#include "platform/testing/photo_picker_driver.h"
#include "platform/ui/star_rating_view.h"

#include <gmock/gmock.h>

using namespace platform;
using test_support::ScreenTest;

namespace {

// A page with three rating rows, as a review form has them; it records every report in order.
class RatingPage
    : public ViewController
    , public StarRatingViewDelegate {
public:
    // Lays out rows 150 by 20 points at x 90 and y 10, 40 and 70. shared_from_this needs the page
    // to be owned by a shared_ptr, which the fixture gives it with make_shared.
    void viewDidLoad() override
    {
        for (int i = 0; i < 3; ++i) {
            auto rating = std::make_shared<StarRatingView>(Rect { 90, 30.0 * i + 10, 150, 20 });
            rating->setDelegate(std::dynamic_pointer_cast<RatingPage>(shared_from_this()));
            view()->addSubview(rating);
            ratings.push_back(rating);
        }
    }

    void starRatingViewDidChangeRating(StarRatingView& view, int rating) override
    {
        // Finds the reporting row by comparing addresses, so a view this page did not create adds
        // no report.
        for (size_t i = 0; i < ratings.size(); ++i) {
            if (ratings[i].get() == &view)
                reports.push_back({ static_cast<int>(i), rating });
        }
    }

    std::vector<std::shared_ptr<StarRatingView>> ratings;
    std::vector<std::pair<int, int>> reports;
};

// Returns the selected state of each star button in order, so element 0 stands for star 1.
std::vector<bool> litStars(const StarRatingView& view)
{
    std::vector<bool> lit;
    for (auto& star : view.starButtons())
        lit.push_back(star->isSelected());
    return lit;
}

class StarRatingTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        page = std::make_shared<RatingPage>();
        window->setRootViewController(page);
    }

    std::shared_ptr<RatingPage> page;
    // Initialized after the ScreenTest base, so the fixture's driver already exists when the
    // picker driver takes it.
    PhotoPickerDriver pickers { driver };
};

}

TEST_F(StarRatingTest, TapOnStarNLightsOneToNAndReportsN)
{
    auto& first = *page->ratings[0];
    EXPECT_EQ(first.rating(), 0);
    EXPECT_EQ(litStars(first), std::vector<bool>(5, false));

    ASSERT_TRUE(pickers.tapStar(first, 3));
    EXPECT_EQ(first.rating(), 3);
    EXPECT_EQ(litStars(first), (std::vector<bool> { true, true, true, false, false }));

    // A lower star lights fewer; the same star again reports again.
    ASSERT_TRUE(pickers.tapStar(first, 1));
    ASSERT_TRUE(pickers.tapStar(first, 1));
    EXPECT_EQ(litStars(first), (std::vector<bool> { true, false, false, false, false }));
    EXPECT_THAT(page->reports, ::testing::ElementsAre(std::pair(0, 3), std::pair(0, 1), std::pair(0, 1)));
}

TEST_F(StarRatingTest, EachRowKeepsItsOwnRating)
{
    ASSERT_TRUE(pickers.tapStar(*page->ratings[0], 3));
    ASSERT_TRUE(pickers.tapStar(*page->ratings[1], 5));
    ASSERT_TRUE(pickers.tapStar(*page->ratings[2], 1));
    EXPECT_EQ(page->ratings[0]->rating(), 3);
    EXPECT_EQ(page->ratings[1]->rating(), 5);
    EXPECT_EQ(page->ratings[2]->rating(), 1);
    EXPECT_THAT(page->reports, ::testing::ElementsAre(std::pair(0, 3), std::pair(1, 5), std::pair(2, 1)));
}

TEST_F(StarRatingTest, TapsAnywhereInAStarsShareCountForThatStar)
{
    // Five shares of 30 points across the 150-point row at x 90: the right edge of the second share is star 2.
    auto& row = *page->ratings[0];
    // Offset 59 falls in the second 30-point share, 30 to 59, and y 20 lies inside the first row,
    // which spans y 10 to 30. Offset 149 is the last point of the fifth share.
    driver.tapPoint({ 90 + 59, 20 });
    EXPECT_EQ(row.rating(), 2);
    driver.tapPoint({ 90 + 149, 11 });
    EXPECT_EQ(row.rating(), 5);
    // Stars are as large as the height allows and stand in the middle of their shares.
    auto image = row.starButtons()[0]->currentImage();
    ASSERT_TRUE(image);
    // The shares are 30 wide and the row is 20 high, so each star image is 20 by 20.
    EXPECT_EQ(image->size(), (Size { 20, 20 }));
}

TEST_F(StarRatingTest, SetRatingClampsAndReportsNothing)
{
    int callbacks = 0;
    auto& row = *page->ratings[0];
    row.onRatingChanged = [&](StarRatingView&, int) { ++callbacks; };
    row.setRating(9);
    EXPECT_EQ(row.rating(), 5);
    row.setRating(-2);
    EXPECT_EQ(row.rating(), 0);
    EXPECT_EQ(callbacks, 0);
    // setRating must reach neither the page's delegate nor onRatingChanged. Only the tap below
    // counts.
    EXPECT_TRUE(page->reports.empty());
    ASSERT_TRUE(pickers.tapStar(row, 4));
    EXPECT_EQ(callbacks, 1);
}

TEST_F(StarRatingTest, AGoneDelegateIsNotCalled)
{
    auto rating = std::make_shared<StarRatingView>(Rect { 0, 200, 150, 20 });
    {
        auto delegate = std::make_shared<RatingPage>();
        // The block holds the delegate's only shared owner, so the delegate is destroyed before
        // the tap. The rating must still change.
        rating->setDelegate(delegate);
    }
    page->view()->addSubview(rating);
    ASSERT_TRUE(pickers.tapStar(*rating, 2));
    EXPECT_EQ(rating->rating(), 2);
}

TEST(StarRatingLayout, StarsFollowTheViewsSize)
{
    auto rating = std::make_shared<StarRatingView>();
    rating->setFrame({ 0, 0, 100, 40 });
    rating->layoutIfNeeded();
    for (int i = 0; i < StarRatingView::numberOfStars; ++i) {
        auto& star = rating->starButtons()[static_cast<size_t>(i)];
        // A 100 by 40 frame gives five 20-point shares. Each star button fills its share at full
        // height, and its image is 20 by 20, the smaller side.
        EXPECT_EQ(star->frame(), (Rect { 20.0 * i, 0, 20, 40 }));
        ASSERT_TRUE(star->currentImage());
        EXPECT_EQ(star->currentImage()->size(), (Size { 20, 20 }));
    }
}
