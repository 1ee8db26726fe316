/*
 * Tests the record types built from server replies: the order record and its four subclasses, the
 * advertisement record and the brand record. They check which reply key fills each field, how
 * text, numbers and flags are read, what a non-dictionary argument gives, and that the dictionary
 * form, the keyed archive and copying all round-trip. Fields kept as Value stay null when their
 * key is missing, while integer, unsigned, double and bool fields fall back to zero or false.
 */
#include "core/AdModel.h"
#include "core/Brands.h"
#include "core/KeyedCoder.h"
#include "core/OrderBaseModel.h"
#include "core/ReturnGoodsModel.h"
#include "core/WaitBrandsSendGoodsModel.h"
#include "core/WaitBuyerGetGoodsModel.h"
#include "core/WaitBuyersPayMentModle.h"
#include "platform/foundation/readings.h"

#include <gtest/gtest.h>

using platform::stringOrEmpty;
using platform::Value;

namespace {

// ---- order record ----

TEST(OrderBaseModelTest, OrderNumberAloneLeavesEverythingElseEmpty)
{
    // Only orderNo is given, so every Value field must stay null and every number and flag zero or
    // false.
    auto order = OrderBaseModel::orderModelWithDic(Value::object({ { "orderNo", "SO2016001" } }));
    EXPECT_EQ(stringOrEmpty(order->orderNo), "SO2016001");
    for (const Value* field : { &order->addtime, &order->consignee, &order->deliveryAddress, &order->mainOrderNo,
             &order->productImage, &order->productPrice, &order->orderStatusUrl, &order->productName, &order->specs,
             &order->storeName, &order->payurl, &order->orderStatusName })
        EXPECT_TRUE(field->isNull());
    EXPECT_EQ(order->phoneNumber, 0u);
    EXPECT_EQ(order->quantity, 0);
    EXPECT_EQ(order->storeId, 0);
    EXPECT_EQ(order->Id, 0);
    EXPECT_EQ(order->paymentid, 0);
    EXPECT_EQ(order->status, 0);
    EXPECT_FALSE(order->isCanDrawback);
}

TEST(OrderBaseModelTest, WholeOrderFillsEachFieldFromItsKey)
{
    // Numeric keys arrive as text or numbers. "product" fills productName while "productName" is
    // ignored, and "storeName" is present yet storeName stays null.
    Value dic = Value::object({
        { "addtime", "2016-03-01 10:00:00" }, { "consignee", "张三" }, { "deliveryAddress", "上海" },
        { "phoneNumber", "13800138000" }, { "orderNo", 2016001 }, { "mainOrderNo", "M1" },
        { "productImage", "http://img/p.png" }, { "productPrice", "19.90" }, { "quantity", "3" },
        { "storeId", 77 }, { "orderStatusUrl", "http://logistics/1" }, { "id", "5" }, { "product", "T恤" },
        { "productName", "wrong key" }, { "paymentid", 16 }, { "specs", "红 / M" }, { "status", "2" },
        { "storeName", "not read" }, { "isCanDrawback", "true" }, { "payurl", "http://pay" },
        { "orderStatusName", "待发货" },
    });
    auto order = OrderBaseModel::orderModelWithDic(dic);
    EXPECT_EQ(stringOrEmpty(order->addtime), "2016-03-01 10:00:00");
    EXPECT_EQ(stringOrEmpty(order->consignee), "张三");
    // The phone text is above 2^32, and the test expects the full value back in phoneNumber.
    EXPECT_EQ(order->phoneNumber, 13800138000u);
    // orderNo keeps the integer 2016001 the reply gave; stringOrEmpty renders it as "2016001".
    EXPECT_TRUE(order->orderNo.isInteger()) << "kept as the reply holds it";
    EXPECT_EQ(stringOrEmpty(order->orderNo), "2016001");
    EXPECT_EQ(order->quantity, 3);
    EXPECT_EQ(order->storeId, 77);
    EXPECT_EQ(order->Id, 5);
    EXPECT_EQ(stringOrEmpty(order->productName), "T恤");
    EXPECT_EQ(order->paymentid, 16);
    EXPECT_EQ(order->status, 2);
    EXPECT_TRUE(order->storeName.isNull());
    EXPECT_TRUE(order->isCanDrawback);
    EXPECT_EQ(stringOrEmpty(order->orderStatusName), "待发货");
}

TEST(OrderBaseModelTest, ProductNameComesOnlyFromProduct)
{
    auto order = OrderBaseModel::orderModelWithDic(Value::object({ { "productName", "T恤" } }));
    EXPECT_TRUE(order->productName.isNull());
}

TEST(OrderBaseModelTest, IntegerAndFlagReadings)
{
    // Integer reading takes a leading number from text and truncates doubles: " -2x" gives -2 with
    // the space skipped and the letters ignored, 3.7 gives 3, and "abc", "" and an array give 0.
    const std::pair<Value, std::int64_t> quantities[] = { { "3", 3 }, { 3, 3 }, { "abc", 0 }, { " -2x", -2 },
        { 3.7, 3 }, { "", 0 }, { Value::array({ 1 }), 0 } };
    for (const auto& [value, expected] : quantities)
        EXPECT_EQ(OrderBaseModel(Value::object({ { "quantity", value } })).quantity, expected) << value.dump();

    // Flag reading: "true", "1", 1 and "YES" are true; "0", "false", "", 0 and an object are
    // false.
    const std::pair<Value, bool> flags[] = { { "true", true }, { "1", true }, { 1, true }, { "YES", true },
        { "0", false }, { "false", false }, { "", false }, { 0, false }, { Value::object(), false } };
    for (const auto& [value, expected] : flags)
        EXPECT_EQ(OrderBaseModel(Value::object({ { "isCanDrawback", value } })).isCanDrawback, expected) << value.dump();
}

TEST(OrderBaseModelTest, NullOrOtherArgumentGivesAnEmptyRecord)
{
    // A null, a plain string, or an array wrapping a valid dictionary each give a non-null record
    // with nothing filled; the array's inner dictionary is not read.
    for (const Value& argument : { Value(), Value("SO1"), Value::array({ Value::object({ { "orderNo", "x" } }) }) }) {
        auto order = OrderBaseModel::orderModelWithDic(argument);
        ASSERT_TRUE(order);
        EXPECT_TRUE(order->orderNo.isNull());
        EXPECT_EQ(order->quantity, 0);
    }
}

TEST(OrderBaseModelTest, SubclassConstructorYieldsTheSubclass)
{
    Value dic = Value::object({ { "orderNo", "R1" }, { "orderStatusName", "退货中" }, { "quantity", 2 } });
    // Called on a subclass, orderModelWithDic returns a pointer of that subclass with the
    // inherited fields filled the same way.
    std::shared_ptr<ReturnGoodsModel> returned = ReturnGoodsModel::orderModelWithDic(dic);
    EXPECT_EQ(stringOrEmpty(returned->orderNo), "R1");
    EXPECT_EQ(stringOrEmpty(returned->orderStatusName), "退货中");
    EXPECT_EQ(returned->quantity, 2);

    std::shared_ptr<OrderBaseModel> rows[] = { WaitBuyersPayMentModle::orderModelWithDic(dic),
        WaitBrandsSendGoodsModel::orderModelWithDic(dic), WaitBuyerGetGoodsModel::orderModelWithDic(dic), returned };
    EXPECT_TRUE(std::dynamic_pointer_cast<WaitBuyersPayMentModle>(rows[0]));
    EXPECT_TRUE(std::dynamic_pointer_cast<WaitBrandsSendGoodsModel>(rows[1]));
    EXPECT_TRUE(std::dynamic_pointer_cast<WaitBuyerGetGoodsModel>(rows[2]));
    EXPECT_TRUE(std::dynamic_pointer_cast<ReturnGoodsModel>(rows[3]));
    // The base factory gives a plain OrderBaseModel, not one of the subclasses.
    EXPECT_FALSE(std::dynamic_pointer_cast<ReturnGoodsModel>(OrderBaseModel::orderModelWithDic(dic)));
}

// ---- advertisement record ----

Value fullAd()
{
    // One key per advertisement field, mixing numbers and text; the share address uses the
    // capitalised "ActivityShareUrl" and "thumbnails" is empty text.
    return Value::object({
        { "id", 31 }, { "coverImage", "http://img/cover.jpg" }, { "productID", "8812" }, { "activityID", 4 },
        { "activityUrl", "http://act/4" }, { "ActivityShareUrl", "http://share/4" },
        { "activityImage", "http://img/banner.jpg" }, { "endTime", "2016-05-01" }, { "activityName", "春季特卖" },
        { "addTime", "2016-04-01" }, { "thumbnails", "" }, { "devType", 2 }, { "startTime", "2016-04-02" },
        { "secondType", 1 },
    });
}

TEST(AdModelTest, DictionaryFormRoundTripsEveryKey)
{
    Value dict = fullAd();
    auto ad = AdModel::modelObjectWithDictionary(dict);
    EXPECT_EQ(ad->dictionaryRepresentation(), dict);
    EXPECT_EQ(ad->dictionaryRepresentation().dump(), dict.dump()) << "same keys in declaration order";
    // The description is the describe() text of the same dictionary.
    EXPECT_EQ(ad->description(), platform::describe(dict));
    // The "id" value 31 fills internalBaseClassIdentifier and keeps its integer kind.
    EXPECT_TRUE(ad->internalBaseClassIdentifier.isInteger());
    EXPECT_EQ(stringOrEmpty(ad->activityShareUrl), "http://share/4");
}

TEST(AdModelTest, LinkKindReadsTheSameFromNumberAndText)
{
    // secondType keeps what the reply gave, so number 1 and text "1" only agree once read through
    // integerValue.
    auto number = AdModel::modelObjectWithDictionary(Value::object({ { "secondType", 1 } }));
    auto text = AdModel::modelObjectWithDictionary(Value::object({ { "secondType", "1" } }));
    auto other = AdModel::modelObjectWithDictionary(Value::object({ { "secondType", 2 } }));
    EXPECT_EQ(platform::integerValue(number->secondType), 1);
    EXPECT_EQ(platform::integerValue(text->secondType), 1);
    EXPECT_EQ(platform::integerValue(other->secondType), 2);
}

TEST(AdModelTest, ShareAddressUsesTheCapitalisedKeyOnly)
{
    // The lower-case key is ignored, and the dictionary form is then empty because null fields are
    // left out.
    auto ad = AdModel::modelObjectWithDictionary(Value::object({ { "activityShareUrl", "http://share/x" } }));
    EXPECT_TRUE(ad->activityShareUrl.isNull());
    EXPECT_EQ(ad->dictionaryRepresentation(), Value::object());

    // Once set, the field is written back under the capitalised key.
    ad->activityShareUrl = "http://share/y";
    EXPECT_EQ(ad->dictionaryRepresentation(), Value::object({ { "ActivityShareUrl", "http://share/y" } }));
}

TEST(AdModelTest, NullValuesAreSkippedButEmptyTextsKept)
{
    // A JSON null is skipped: coverImage stays null and out of the dictionary form, while the
    // empty text and the 0 are real values and are kept.
    auto parsed = Value::parse(R"({"coverImage":null,"activityName":"","secondType":0})");
    ASSERT_TRUE(parsed);
    auto ad = AdModel::modelObjectWithDictionary(*parsed);
    EXPECT_TRUE(ad->coverImage.isNull());
    EXPECT_EQ(ad->dictionaryRepresentation(), Value::object({ { "activityName", "" }, { "secondType", 0 } }));
}

// ---- brand record ----

TEST(BrandsTest, NumbersAreFloatingReadingsAndAlwaysInTheDictionary)
{
    // "12" as text reads as the double 12.0; the missing CateId reads as 0.0 and the missing Logo
    // stays null.
    auto brand = Brands::modelObjectWithDictionary(Value::object({ { "BrandId", "12" }, { "BrandName", "优衣" } }));
    EXPECT_EQ(brand->brandId, 12.0);
    EXPECT_EQ(brand->cateId, 0.0);
    EXPECT_TRUE(brand->logo.isNull());

    Value dict = brand->dictionaryRepresentation();
    // Number fields are written even at zero, while the absent Logo is left out; the keys come out
    // as CateId, BrandName, BrandId, SortId.
    EXPECT_EQ(dict.dump(), R"({"CateId":0.0,"BrandName":"优衣","BrandId":12.0,"SortId":0.0})");
    EXPECT_TRUE(dict["BrandId"].isDouble());
    EXPECT_FALSE(dict.contains("Logo"));

    // A null CateId reads as 0.0, and "3.5kg" reads as 3.5 by taking its leading number.
    auto parsed = Value::parse(R"({"CateId":null,"SortId":"3.5kg","Logo":"http://img/l.png"})");
    ASSERT_TRUE(parsed);
    auto other = Brands::modelObjectWithDictionary(*parsed);
    EXPECT_EQ(other->cateId, 0.0);
    EXPECT_EQ(other->sortId, 3.5);
    EXPECT_EQ(stringOrEmpty(other->logo), "http://img/l.png");
}

TEST(ModelPatternTest, NonDictionaryArgumentGivesAnEmptyRecord)
{
    // For each non-dictionary argument the advertisement's dictionary form is empty, while the
    // brand's still carries its three number keys at 0.0.
    for (const Value& argument : { Value::array({ fullAd() }), Value("text"), Value() }) {
        auto ad = AdModel::modelObjectWithDictionary(argument);
        ASSERT_TRUE(ad);
        EXPECT_EQ(ad->dictionaryRepresentation(), Value::object());
        auto brand = Brands::modelObjectWithDictionary(argument);
        ASSERT_TRUE(brand);
        EXPECT_EQ(brand->dictionaryRepresentation(),
            Value::object({ { "CateId", 0.0 }, { "BrandId", 0.0 }, { "SortId", 0.0 } }));
    }
}

TEST(ModelPatternTest, ArchivesRoundTripThroughBytes)
{
    auto ad = AdModel::modelObjectWithDictionary(fullAd());
    // coverImage is cleared so the archive can be checked to leave a null field out entirely.
    ad->coverImage = Value();   // an empty field stays empty
    KeyedCoder adCoder;
    ad->encodeWithCoder(adCoder);
    EXPECT_FALSE(adCoder.containsValueForKey("coverImage"));
    // fromData parses the coder's bytes back into a coder, and constructing the record from it
    // must give the same dictionary form.
    auto adBack = KeyedCoder::fromData(adCoder.data());
    ASSERT_TRUE(adBack);
    AdModel decodedAd(*adBack);
    EXPECT_EQ(decodedAd.dictionaryRepresentation().dump(), ad->dictionaryRepresentation().dump());
    // secondType keeps its integer kind across the archive.
    EXPECT_TRUE(decodedAd.secondType.isInteger());

    auto brand = Brands::modelObjectWithDictionary(
        Value::object({ { "CateId", 4 }, { "BrandName", "优衣" }, { "BrandId", "12" }, { "SortId", 1.5 } }));
    KeyedCoder brandCoder;
    brand->encodeWithCoder(brandCoder);
    EXPECT_TRUE(brandCoder.archive()["CateId"].isDouble()) << "numbers are archived as doubles";
    auto brandBack = KeyedCoder::fromData(brandCoder.data());
    ASSERT_TRUE(brandBack);
    Brands decodedBrand(*brandBack);
    EXPECT_EQ(decodedBrand.cateId, 4.0);
    EXPECT_EQ(decodedBrand.brandId, 12.0);
    EXPECT_EQ(decodedBrand.sortId, 1.5);
    EXPECT_EQ(decodedBrand.brandName, Value("优衣"));
    EXPECT_TRUE(decodedBrand.logo.isNull());

    // fromData gives nothing both for bytes that do not parse and for parsed data that is a list
    // instead of a keyed archive.
    EXPECT_FALSE(KeyedCoder::fromData("not an archive"));
    EXPECT_FALSE(KeyedCoder::fromData("[1,2]"));
    // A record decoded from an empty coder still reads its number fields as 0.0.
    EXPECT_EQ(Brands(KeyedCoder()).dictionaryRepresentation()["BrandId"], Value(0.0));
}

TEST(ModelPatternTest, CopiesAreEqualAndIndependent)
{
    auto ad = AdModel::modelObjectWithDictionary(fullAd());
    ad->thumbnails = Value::array({ "http://img/t1.jpg" });
    // The copy is a new object with the same dictionary form. Renaming the original and appending
    // to its thumbnails array leave the copy's name and one-entry array unchanged.
    auto adCopy = ad->copy();
    ASSERT_NE(adCopy, ad);
    EXPECT_EQ(adCopy->dictionaryRepresentation().dump(), ad->dictionaryRepresentation().dump());
    ad->activityName = "改名";
    ad->thumbnails.push_back("http://img/t2.jpg");
    EXPECT_EQ(stringOrEmpty(adCopy->activityName), "春季特卖");
    EXPECT_EQ(adCopy->thumbnails.size(), 1u);

    // Built straight from a dictionary; the copy keeps the null logo null and is not changed by
    // renaming the original.
    Brands brand(Value::object({ { "BrandId", 9 }, { "BrandName", "优衣" } }));
    auto brandCopy = brand.copy();
    EXPECT_EQ(brandCopy->dictionaryRepresentation(), brand.dictionaryRepresentation());
    EXPECT_TRUE(brandCopy->logo.isNull());
    brand.brandName = "别的";
    EXPECT_EQ(brandCopy->brandName, Value("优衣"));
}

}
