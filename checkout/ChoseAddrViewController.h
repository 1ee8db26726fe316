#pragma once

// The address choice page of the confirm-order page: the owner's addresses, fetched each time the page
// appears; a tap hands the address's id to the delegate and goes back. "管理" opens the address book.

#include "checkout/AddrListPageBase.h"
#include "checkout/ShippingAddress.h"

#include <memory>

class ChoseAddrViewController : public AddrListPageBase {
public:
    // Creating the page tells the confirm-order page to refresh its address when it shows again.
    ChoseAddrViewController();

    std::weak_ptr<ShippingAddrDelegate> delegate;

    void viewDidLoad() override;

    int numberOfRowsInSection(platform::TableView&, int) override;
    std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    void didSelectRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

    void manageAddresses();

private:
    void addressesLoaded(const platform::Value& list) override;
};
