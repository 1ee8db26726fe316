#pragma once

// The shop editor (logo, shop name, WeChat id, theme). For now a stand-in holding its inputs under its
// title; the seller-shop issue fills the form and the save. After a successful save, once the user has
// confirmed the success alert, the editor calls getStore() on its delegate (held weakly).

#include "core/xBaseViewController.h"

#include <memory>
#include <string>

class GetStoreDataDelegate {
public:
    virtual ~GetStoreDataDelegate() = default;
    virtual void getStore() { }
};

class EditShopViewController : public xBaseViewController {
public:
    std::string className() const override { return "EditShopViewController"; }

    void viewDidLoad() override
    {
        xBaseViewController::viewDidLoad();
        setTitleName("编辑店铺");
    }

    void setStoreName(std::string name) { storeName = std::move(name); }
    void setWeixinHao(std::string id) { weixinHao = std::move(id); }
    void setImageUrl(std::string url) { imageUrl = std::move(url); }
    void setStrThemeId(std::string theme) { strThemeId = std::move(theme); }
    void setDelegate(std::weak_ptr<GetStoreDataDelegate> delegate) { m_delegate = std::move(delegate); }

    // The step after a confirmed successful save.
    void saveConfirmed()
    {
        if (auto delegate = m_delegate.lock())
            delegate->getStore();
    }

    std::string storeName;
    std::string weixinHao;
    std::string imageUrl;
    std::string strThemeId;

private:
    std::weak_ptr<GetStoreDataDelegate> m_delegate;
};
