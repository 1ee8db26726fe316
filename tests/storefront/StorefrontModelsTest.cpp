/*
 * Checks the storefront models built from reply dictionaries. The tests cover which nested values
 * become child models, how values are read and written back by dictionaryRepresentation, and that
 * copies and keyed archives keep every field. Nested lists accept a list of dictionaries, a single
 * dictionary or nothing, and they skip entries that are not dictionaries. Round trips through the
 * dictionary form or through an archive must give equal forms.
 */
#include "storefront/ActivitiesList.h"
#include "storefront/CategoryModel.h"
#include "storefront/CategoryProductModel.h"
#include "storefront/ZixunModel.h"

#include "platform/foundation/readings.h"

#include <gtest/gtest.h>

using platform::Value;

namespace {

Value product(int id) { return Value::object({ { "Id", id }, { "ProductName", "商品" + std::to_string(id) }, { "SellPrice", "89" } }); }

}

TEST(ActivitiesListTest, GoodsComeFromAListOfDictionariesOneDictionaryOrNothing)
{
    struct Case {
        const char* what;
        Value products;
        std::vector<double> ids;
    };
    // Only dictionaries become products. A single dictionary counts as a one-item list, the text
    // "x" and the number 3 are skipped, and empty text or a missing key gives no products.
    std::vector<Case> cases {
        { "list", Value::array({ product(1), product(2) }), { 1, 2 } },
        { "one object", product(7), { 7 } },
        { "mixed list", Value::array({ product(1), "x", 3, product(4) }), { 1, 4 } },
        { "empty text (a cleaned null)", "", {} },
        { "missing", Value(), {} },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto dict = Value::object({ { "Id", 5 } });
        if (!c.products.isNull())
            dict.makeObject().set("ActivitiesProducts", c.products);
        ActivitiesList activity(dict);
        std::vector<double> ids;
        for (auto& p : activity.activitiesProducts)
            ids.push_back(p->activitiesProductsIdentifier);
        EXPECT_EQ(ids, c.ids);
        // Whatever came in, the dictionary form writes ActivitiesProducts as a list.
        EXPECT_TRUE(activity.dictionaryRepresentation()["ActivitiesProducts"].isArray());
    }
}

TEST(ActivitiesListTest, ItsOwnDictionaryFormGivesAnEqualModelAndTheSessionCopyReadsWholeNumbers)
{
    // Id arrives as text and ActivityType as a number. The form writes both as text, drops the
    // unknown key and leaves out fields that have no value.
    auto reply = Value::object({ { "Id", "163" }, { "ActivityType", 5 }, { "ActivityName", "蜂蜜专区" },
        { "CoverImage", "http://img/c.jpg" }, { "Unknown", "x" }, { "ActivitiesProducts", Value::array({ product(9) }) } });
    ActivitiesList activity(reply);
    auto form = activity.dictionaryRepresentation();
    EXPECT_EQ(platform::stringOrEmpty(form["Id"]), "163");
    EXPECT_EQ(platform::stringOrEmpty(form["ActivityType"]), "5");
    EXPECT_EQ(form.find("Unknown"), nullptr);
    EXPECT_EQ(form.find("ActivityUrl"), nullptr);   // a text without value is left out
    // Rebuilding from the form and writing it again gives the same form.
    EXPECT_EQ(ActivitiesList(form).dictionaryRepresentation(), form);
    // A numeric Id is read directly into the identifier.
    EXPECT_EQ(ActivitiesList(Value::object({ { "Id", 163 } })).internalBaseClassIdentifier, 163);

    KeyedCoder coder;
    activity.encodeWithCoder(coder);
    auto restored = KeyedCoder::fromData(coder.data());
    ASSERT_TRUE(restored);
    EXPECT_EQ(ActivitiesList(*restored).dictionaryRepresentation(), form);

    // copy shares the product objects, so the pointers compare equal.
    auto copy = activity.copy();
    ASSERT_EQ(copy->activitiesProducts.size(), 1u);
    EXPECT_EQ(copy->activitiesProducts[0], activity.activitiesProducts[0]);
}

TEST(ActivitiesListTest, CanBuyFollowsTheBooleanReading)
{
    // The strings "1", "YES" and "true" and the number 1 read as true. "0", empty text and a
    // missing key read as false.
    std::vector<std::pair<Value, bool>> cases { { "1", true }, { "YES", true }, { "true", true }, { 1, true },
        { "0", false }, { "", false }, { Value(), false } };
    for (auto& [value, expected] : cases) {
        auto dict = Value::object();
        if (!value.isNull())
            dict.makeObject().set("IsCanBuy", value);
        EXPECT_EQ(ActivitiesProducts(dict).isCanBuy, expected) << platform::describe(value);
    }
}

TEST(ZixunModelTest, KeepsTheNewsKeys)
{
    ZixunModel news(Value::object({ { "title", "新品上架" }, { "url", "http://m/news/1" }, { "seo_title", "t" } }));
    EXPECT_EQ(platform::stringOrEmpty(news.title), "新品上架");
    EXPECT_EQ(platform::stringOrEmpty(news.seoTitle), "t");
    // A model rebuilt from the form writes an equal form.
    EXPECT_EQ(ZixunModel(news.dictionaryRepresentation()).dictionaryRepresentation(), news.dictionaryRepresentation());
}

TEST(CategoryModelTest, SubCategoriesAndBrandsAreMadeOneLevelDeep)
{
    auto sub = Value::object({ { "Id", 11 }, { "Name", "面霜" }, { "Childs", Value::array({ Value::object({ { "Id", 111 } }) }) } });
    auto brand = Value::object({ { "BrandId", 3 }, { "BrandName", "雪颜" } });
    struct Case {
        const char* what;
        Value childs;
        std::size_t count;
    };
    // A single dictionary counts as one child, entries that are not dictionaries are skipped, and
    // empty text gives none. The brand list skips the number 5 in the same way.
    std::vector<Case> cases {
        { "one dictionary", sub, 1 },
        { "mixed list", Value::array({ sub, "x", 4, sub }), 2 },
        { "empty text", "", 0 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        CategoryModel category(Value::object({ { "Id", "123" }, { "Childs", c.childs }, { "Brands", Value::array({ brand, 5 }) } }));
        EXPECT_EQ(category.internalBaseClassIdentifier, 123);
        EXPECT_EQ(category.childs.size(), c.count);
        ASSERT_EQ(category.brands.size(), 1u);
        EXPECT_EQ(category.brands[0]->brandId, 3);
        if (c.count) {
            EXPECT_TRUE(category.childs[0]->childs.isArray());   // the second level stays the raw list
        }
    }
    // Without an Id the identifier is 0.
    EXPECT_EQ(CategoryModel(Value::object({})).internalBaseClassIdentifier, 0);
}

TEST(CategoryModelTest, CopiesShareTheirElementsAndArchivesRestoreEveryField)
{
    CategoryModel category(Value::object({ { "Id", 2 }, { "Name", "美妆" }, { "ImgUrl", "http://img/2.png" },
        { "SortId", "4" }, { "Pid", 1 }, { "Count", 30 }, { "HashBrand", "" },
        { "Childs", Value::array({ Value::object({ { "Id", 21 }, { "Name", "口红" } }) }) },
        { "Brands", Value::array({ Value::object({ { "BrandId", 8 } }) }) } }));
    // copy shares the child and brand objects with the original.
    auto copy = category.copy();
    EXPECT_EQ(copy->childs[0], category.childs[0]);
    EXPECT_EQ(copy->brands[0], category.brands[0]);

    KeyedCoder coder;
    category.encodeWithCoder(coder);
    // The decoded model writes the same form, and SortId given as the text "4" reads as 4.
    CategoryModel restored(coder);
    EXPECT_EQ(restored.dictionaryRepresentation(), category.dictionaryRepresentation());
    EXPECT_EQ(restored.sortId, 4);
    // A value kept from the reply that is not a list goes into the form unchanged.
    EXPECT_EQ(category.dictionaryRepresentation()["HashBrand"], Value(""));
}

TEST(CategoryProductModelTest, TheIdIsReadUnderItsLowerCaseKey)
{
    // The capitalised Id key is not read; only the lowercase id sets the identifier.
    EXPECT_EQ(CategoryProductModel(Value::object({ { "Id", 5 } })).internalBaseClassIdentifier, 0);
    CategoryProductModel model(Value::object({ { "id", "1234567" }, { "productPrice", "" }, { "Extra", 1 } }));
    // %.f prints no decimals, so the text id reads back as 1234567. A numeric id and a text id
    // give the same value.
    EXPECT_EQ(platform::format("%.f", model.internalBaseClassIdentifier), "1234567");
    EXPECT_EQ(CategoryProductModel(Value::object({ { "id", 1234567.0 } })).internalBaseClassIdentifier, model.internalBaseClassIdentifier);
    auto form = model.dictionaryRepresentation();
    EXPECT_EQ(form.find("Extra"), nullptr);
    EXPECT_EQ(CategoryProductModel(form).dictionaryRepresentation(), form);
}
