#pragma once

// The address book: the owner's shipping addresses, one section each, fetched each time the page
// appears. A row opens the address's detail page, a swipe deletes the address, and "添加新地址" opens the
// editor. It also keeps a default address whenever the book is not empty: a single address becomes the
// default at once, and deleting the default makes the first remaining address the default.

#include "checkout/AddrListPageBase.h"

#include <string>

class ShippingAddrListVC : public AddrListPageBase {
public:
    static constexpr std::int64_t kCancelBookTag = 2515;
    static constexpr std::int64_t kSettingDefaultBookTag = 2516;

    void viewDidLoad() override;

    int numberOfSectionsInTableView(platform::TableView&) override;
    int numberOfRowsInSection(platform::TableView&, int) override { return 1; }
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForHeaderInSection(platform::TableView&, int) override { return 15; }
    std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView&, int) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    bool canEditRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override { return true; }
    void commitEditingStyle(platform::TableView&, platform::TableViewCellEditingStyle, const platform::IndexPath&) override;
    std::string titleForDeleteConfirmationButtonForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override
    {
        return "删除";
    }

    void addNewAddress();

private:
    void addressesLoaded(const platform::Value& list) override;
    void replySucceeded(std::int64_t tag, const platform::Value& data) override;
    void sendSettingDefault(const std::string& consigneeId);

    // The address whose delete or default request is under way, by id.
    std::string m_deletingId;
    bool m_deletingDefault { false };
    std::string m_defaultingId;
};
