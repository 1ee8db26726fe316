/*
 * Implements the three-column area picker over a province list, each province holding cities and
 * each city holding districts. m_province and m_city index the current choice, and the
 * takeProvince → takeCity → takeDistrict chain fills m_locate, with each level resetting the next
 * one to its first entry. Wheel moves run through didSelectRow, which reloads the dependent
 * columns and then tells the delegate. Preselecting uses the same chain but moves the wheel
 * directly, so the delegate hears nothing. showInView and cancelPicker only animate the frame.
 */
#include "checkout/HZAreaPickerView.h"

#include "platform/ui/animation.h"
#include "platform/ui/color.h"
#include "platform/ui/screen.h"

using namespace platform;

namespace {

// A shared empty list lets cities() and districts() return a reference even when an index is out
// of range.
const std::vector<Area>& noAreas()
{
    static const std::vector<Area> none;
    return none;
}

}

HZAreaPickerView::HZAreaPickerView(const Rect& frame)
    : View(frame)
{
}

std::shared_ptr<HZAreaPickerView> HZAreaPickerView::initWithStyle(const Rect& frame,
    std::weak_ptr<HZAreaPickerDelegate> delegate)
{
    return initWithStyle(frame, std::move(delegate), AreaList::provinces());
}

std::shared_ptr<HZAreaPickerView> HZAreaPickerView::initWithStyle(const Rect& frame,
    std::weak_ptr<HZAreaPickerDelegate> delegate, std::vector<Area> provinces)
{
    // The picker is built through make_shared before setUp because setUp calls shared_from_this.
    auto picker = std::make_shared<HZAreaPickerView>(frame);
    picker->delegate = std::move(delegate);
    picker->setUp(std::move(provinces));
    return picker;
}

void HZAreaPickerView::setUp(std::vector<Area> provinces)
{
    m_provinces = std::move(provinces);
    // The wheel sits along the frame's bottom edge and spans the full screen width, whatever the
    // frame's width.
    m_wheel = std::make_shared<PickerView>(
        Rect { 0, frame().height - kWheelHeight, Screen::main().bounds().width, kWheelHeight });
    m_wheel->setBackgroundColor(Color::white());
    m_wheel->setDataSource(std::static_pointer_cast<PickerViewDataSource>(
        std::static_pointer_cast<HZAreaPickerView>(shared_from_this())));
    m_wheel->setDelegate(std::static_pointer_cast<PickerViewDelegate>(
        std::static_pointer_cast<HZAreaPickerView>(shared_from_this())));
    m_wheel->setShowsSelectionIndicator(true);
    addSubview(m_wheel);
    // Starts at the first province, its first city and that city's first district. With an empty
    // list, city and district are cleared.
    takeProvince(0);
}

const std::vector<Area>& HZAreaPickerView::cities() const
{
    return m_province < m_provinces.size() ? m_provinces[m_province].children : noAreas();
}

const std::vector<Area>& HZAreaPickerView::districts() const
{
    const auto& list = cities();
    return m_city < list.size() ? list[m_city].children : noAreas();
}

void HZAreaPickerView::takeProvince(std::size_t index)
{
    m_province = index;
    if (index < m_provinces.size()) {
        m_locate.state = m_provinces[index].name;
        m_locate.stateCode = m_provinces[index].code;
    }
    takeCity(0);
}

void HZAreaPickerView::takeCity(std::size_t index)
{
    m_city = index;
    const auto& list = cities();
    if (index < list.size()) {
        m_locate.city = list[index].name;
        m_locate.cityCode = list[index].code;
    } else {
        // Clearing keeps the previous province's city from surviving a province change when the
        // new province has no cities.
        m_locate.city.clear();
        m_locate.cityCode.clear();
    }
    takeDistrict(0);
}

void HZAreaPickerView::takeDistrict(std::size_t index)
{
    const auto& list = districts();
    if (index < list.size()) {
        m_locate.district = list[index].name;
        m_locate.districtCode = list[index].code;
    } else {
        m_locate.district.clear();
        m_locate.districtCode.clear();
    }
}

int HZAreaPickerView::numberOfRowsInComponent(PickerView&, int component)
{
    switch (component) {
    case 0:
        return static_cast<int>(m_provinces.size());
    case 1:
        return static_cast<int>(cities().size());
    case 2:
        return static_cast<int>(districts().size());
    default:
        return 0;
    }
}

std::string HZAreaPickerView::titleForRow(PickerView&, int row, int component)
{
    const std::vector<Area>& list = component == 0 ? m_provinces : component == 1 ? cities() : districts();
    if (row < 0 || static_cast<std::size_t>(row) >= list.size())
        return {};
    return list[static_cast<std::size_t>(row)].name;
}

void HZAreaPickerView::didSelectRow(PickerView& wheel, int row, int component)
{
    // A negative row is treated as row 0.
    std::size_t index = row < 0 ? 0 : static_cast<std::size_t>(row);
    if (component == 0) {
        takeProvince(index);
        // The dependent column is reloaded before its row 0 is selected, so it shows the new
        // province's cities, and row 0 then matches the choice takeProvince made.
        wheel.reloadComponent(1);
        wheel.selectRow(0, 1, true);
        wheel.reloadComponent(2);
        wheel.selectRow(0, 2, true);
    } else if (component == 1) {
        takeCity(index);
        wheel.reloadComponent(2);
        wheel.selectRow(0, 2, true);
    } else {
        takeDistrict(index);
    }
    // This is the only place the delegate is told of a change.
    if (auto listener = delegate.lock())
        listener->pickerDidChaneStatus(*this);
}

void HZAreaPickerView::setPickerViewByName(const std::string& state, const std::string& city, const std::string& district)
{
    preselect(state, city, district, false);
}

void HZAreaPickerView::setPickerView(const std::string& stateCode, const std::string& cityCode, const std::string& districtCode)
{
    preselect(stateCode, cityCode, districtCode, true);
}

void HZAreaPickerView::preselect(const std::string& state, const std::string& city, const std::string& district, bool byCode)
{
    auto matches = [byCode](const Area& area, const std::string& wanted) {
        return (byCode ? area.code : area.name) == wanted;
    };
    std::size_t provinceRow = 0, cityRow = 0, districtRow = 0;
    // A state of "0" means no preselection: the indexes go back to 0 and the wheel shows its first
    // rows, but m_locate keeps whatever it held.
    if (state != "0") {
        // The last match wins, as the walks do not stop at a match.
        bool provinceFound = false;
        for (std::size_t i = 0; i < m_provinces.size(); ++i)
            if (matches(m_provinces[i], state)) {
                provinceRow = i;
                provinceFound = true;
            }
        if (provinceFound) {
            const auto& cityList = m_provinces[provinceRow].children;
            for (std::size_t i = 0; i < cityList.size(); ++i)
                if (matches(cityList[i], city))
                    cityRow = i;
            // When the matched province has no cities, cityRow 0 fails this test and the district
            // search is skipped.
            if (cityRow < cityList.size()) {
                const auto& districtList = cityList[cityRow].children;
                for (std::size_t i = 0; i < districtList.size(); ++i)
                    if (matches(districtList[i], district))
                        districtRow = i;
            }
        }
        // An unmatched level falls back to row 0. For example, province matched at 2 with an
        // unknown city gives city 0, then that city's first district.
        takeProvince(provinceRow);
        takeCity(cityRow);
        takeDistrict(districtRow);
    } else {
        m_province = 0;
        m_city = 0;
    }
    // The wheel is moved without calling didSelectRow, so the delegate is not notified.
    m_wheel->selectRow(static_cast<int>(provinceRow), 0, true);
    m_wheel->reloadComponent(0);
    m_wheel->reloadComponent(1);
    m_wheel->selectRow(static_cast<int>(cityRow), 1, true);
    m_wheel->reloadComponent(2);
    m_wheel->selectRow(static_cast<int>(districtRow), 2, true);
}

void HZAreaPickerView::showInView(View& host)
{
    Rect start = frame();
    double hostHeight = host.bounds().height;
    // Starts just below the host's bottom edge with x forced to 0, keeping the picker's own size.
    setFrame(Rect { 0, hostHeight, start.width, start.height });
    host.addSubview(shared_from_this());
    std::weak_ptr<View> weak = shared_from_this();
    // Slides up until the picker's bottom meets the host's bottom.
    Animation::animate(kSlideDuration, [weak, hostHeight, start] {
        if (auto self = weak.lock())
            self->setFrame(Rect { 0, hostHeight - start.height, start.width, start.height });
    });
}

void HZAreaPickerView::cancelPicker()
{
    std::weak_ptr<View> weak = shared_from_this();
    Rect now = frame();
    // Slides down by its own height from wherever it stands, and is removed from its superview in
    // the completion handler.
    Animation::animate(kSlideDuration, [weak, now] {
        if (auto self = weak.lock())
            self->setFrame(Rect { now.x, now.y + now.height, now.width, now.height });
    }, [weak](bool) {
        if (auto self = weak.lock())
            self->removeFromSuperview();
    });
}
