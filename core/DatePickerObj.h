#pragma once

// A bottom panel for choosing a date, a time, a date and time, a year, or a year and month: a toolbar
// ("取消", "完成") above a wheel. The page that opens it gets the chosen value as text through its
// getBirthday() and, for the date kinds, hears of a cancel through cancelPicker().
//
// The kind comes from `format`: exactly "yyyy" is the year wheel, exactly "yyyy-mm" the year-month wheel
// (both fed by the page, which is their data source and delegate); any other format is the date wheel,
// whose mode follows the format ("yyyy-mm-dd" date, "HH:mm" time, "yyyy-mm-dd HH:mm" date and time).
// Texts of the date kinds are read and written in GMT, as the wheel itself runs, so text and wheel show
// the same calendar values.
//
// The page calls, in order: create(), the four settings, startDatePicker(); later cancelPickWithNO() to
// close without a result. One panel per object: the page makes a new one for each opening. The picker
// holds its page weakly; when it goes, its date wheel leaves the page's view.

#include "platform/ui/date_picker.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/toolbar.h"
#include "platform/ui/view_controller.h"

#include <memory>
#include <string>
#include <vector>

// What a page that opens the picker answers.
class DatePickerObjDelegate {
public:
    virtual ~DatePickerObjDelegate() = default;
    virtual void getBirthday(const std::string& text) = 0;
    virtual void cancelPicker() { }
};

class DatePickerObj : public std::enable_shared_from_this<DatePickerObj> {
public:
    // The page must be a DatePickerObjDelegate; for the year kinds it must also be the wheel's
    // PickerViewDataSource and PickerViewDelegate.
    static std::shared_ptr<DatePickerObj> initWithParentVC(const std::shared_ptr<platform::ViewController>& parent);
    ~DatePickerObj();
    DatePickerObj(const DatePickerObj&) = delete;
    DatePickerObj& operator=(const DatePickerObj&) = delete;

    void setFormat(std::string text) { format = std::move(text); }
    void setKndMinTime(std::string text) { kndMinTime = std::move(text); }
    void setKndMaxTime(std::string text) { kndMaxTime = std::move(text); }
    void setDefaultTime(std::string text) { defaultTime = std::move(text); }

    void startDatePicker();
    void creatPick();
    void showPick();
    // The done button: the result text goes to the page (the panel stays open).
    void donePick();
    void ndeteTOJS(const std::string& text);
    // The cancel button: the panel slides out; the date kinds tell the page.
    void cancelPick();
    // Closes without a result and without telling the page.
    void cancelPickWithNO();

    bool isYearKind() const { return format == "yyyy" || format == "yyyy-mm"; }
    // The date wheel's mode for the current format, and the text format of that mode.
    platform::DatePickerMode modeForFormat() const;
    std::string resultFormat() const;

    std::weak_ptr<platform::ViewController> controller;
    std::string format;
    std::string kndMinTime;
    std::string kndMaxTime;
    std::string defaultTime;
    std::vector<std::string> yearArray;
    std::vector<std::string> mouthArray;

    std::shared_ptr<platform::DatePicker> pick;
    std::shared_ptr<platform::PickerView> TimesPickerView;
    std::shared_ptr<platform::View> pickBg;
    std::shared_ptr<platform::Toolbar> tool;

    static constexpr int kFirstYear = 1950;
    static constexpr int kYearCount = 130;
    static constexpr double kSlideDuration = 0.3;

private:
    DatePickerObj() = default;
    std::shared_ptr<platform::View> parentView() const;
    double parentHeight() const;
    void slideOut();
    void slideTo(const platform::Rect& background, const platform::Rect& toolbar, const platform::Rect& yearWheel,
        const platform::Rect& dateWheel);
};
