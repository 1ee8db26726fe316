#include "core/PagedList.h"

#include <gtest/gtest.h>

TEST(PagedListTest, FullPagesAdvanceShortPagesComplete)
{
    PagedList<int> list(3);
    list.receive({ 1, 2, 3 });
    EXPECT_EQ(list.pageIndex(), 2);
    EXPECT_FALSE(list.isComplete());

    list.receive({ 4 });
    EXPECT_EQ(list.rows(), (std::vector<int> { 1, 2, 3, 4 }));
    EXPECT_EQ(list.pageIndex(), 2);
    EXPECT_TRUE(list.isComplete());

    // An empty later page leaves the rows.
    list.receive({});
    EXPECT_EQ(list.rows().size(), 4u);

    // A refresh asks for page 1 again, whose reply replaces the rows.
    list.refresh();
    EXPECT_EQ(list.pageIndex(), 1);
    EXPECT_FALSE(list.isComplete());
    list.receive({ 9, 8, 7 });
    EXPECT_EQ(list.rows(), (std::vector<int> { 9, 8, 7 }));
    EXPECT_EQ(list.pageIndex(), 2);
}
