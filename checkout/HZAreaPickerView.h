#pragma once

// The area picker: a three-column wheel (province, city, district) over the app's area list that slides
// up from the bottom of a page. It keeps the current choice, names and area codes, in an HZLocation and
// tells its delegate each time the owner moves a wheel; creating and preselecting never tell it.
//
// Preselecting by names or codes fills a level that finds no match the way a moved wheel does (the
// matched level's first city and first district, or empty texts where there are none), so the location
// never joins one province with another province's city.

#include "core/AreaList.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/view.h"

#include <memory>
#include <string>
#include <vector>

struct HZLocation {
    std::string state;
    std::string stateCode;
    std::string city;
    std::string cityCode;
    std::string district;
    std::string districtCode;
};

class HZAreaPickerView;

class HZAreaPickerDelegate {
public:
    virtual ~HZAreaPickerDelegate() = default;
    virtual void pickerDidChaneStatus(HZAreaPickerView&) { }
};

class HZAreaPickerView
    : public platform::View
    , public platform::PickerViewDataSource
    , public platform::PickerViewDelegate {
public:
    static constexpr double kWheelHeight = 216;
    static constexpr double kSlideDuration = 0.3;

    // A picker of the frame over the app's area list (or the given list), with the wheel along its
    // bottom edge, standing at the first province, its first city and that city's first district.
    static std::shared_ptr<HZAreaPickerView> initWithStyle(const platform::Rect& frame,
        std::weak_ptr<HZAreaPickerDelegate> delegate);
    static std::shared_ptr<HZAreaPickerView> initWithStyle(const platform::Rect& frame,
        std::weak_ptr<HZAreaPickerDelegate> delegate, std::vector<Area> provinces);

    std::weak_ptr<HZAreaPickerDelegate> delegate;
    const HZLocation& locate() const { return m_locate; }
    const std::shared_ptr<platform::PickerView>& locatePicker() const { return m_wheel; }

    // Puts the picker below the host's bottom edge, adds it and slides it up.
    void showInView(platform::View& host);
    // Slides the picker down and removes it.
    void cancelPicker();

    void setPickerViewByName(const std::string& state, const std::string& city, const std::string& district);
    void setPickerView(const std::string& stateCode, const std::string& cityCode, const std::string& districtCode);

    // The wheel's data source and delegate.
    int numberOfComponents(platform::PickerView&) override { return 3; }
    int numberOfRowsInComponent(platform::PickerView&, int component) override;
    std::string titleForRow(platform::PickerView&, int row, int component) override;
    void didSelectRow(platform::PickerView&, int row, int component) override;

    explicit HZAreaPickerView(const platform::Rect& frame);

private:
    void setUp(std::vector<Area> provinces);
    void preselect(const std::string& state, const std::string& city, const std::string& district, bool byCode);
    void takeProvince(std::size_t index);
    void takeCity(std::size_t index);
    void takeDistrict(std::size_t index);
    const std::vector<Area>& cities() const;
    const std::vector<Area>& districts() const;

    std::vector<Area> m_provinces;
    std::size_t m_province { 0 };
    std::size_t m_city { 0 };
    HZLocation m_locate;
    std::shared_ptr<platform::PickerView> m_wheel;
};
