#pragma once

// A wheel picker: one or more components (wheels) of rows, given by an outside data source, titled or
// filled with views by an outside delegate. Each component has one selected row, shown in the band
// across the middle of the picker with its neighbours above and below.
//
// The picker reads the number of components and rows from the data source on first use and again on
// reloadAllComponents or reloadComponent; a selection survives a reload, moved to the last row when its
// component got shorter. Selecting a row in code does not call the delegate; a user's choice (the test
// driver's userSelectRow) does.

#include "platform/ui/view.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;

    virtual int numberOfComponents(PickerView&) { return 0; }
    virtual int numberOfRowsInComponent(PickerView&, int /*component*/) { return 0; }
};

// Every call has a default, so a delegate overrides only what it needs.
class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;

    virtual std::string titleForRow(PickerView&, int /*row*/, int /*component*/) { return {}; }
    // A view to show for the row instead of a title; `reusingView` is the view shown before in the same
    // place, if any. Null means the title is shown.
    virtual std::shared_ptr<View> viewForRow(PickerView&, int /*row*/, int /*component*/,
        std::shared_ptr<View> /*reusingView*/)
    {
        return nullptr;
    }
    virtual void didSelectRow(PickerView&, int /*row*/, int /*component*/) { }
    // 0 leaves the choice to the picker: the components without a width share what the others leave.
    virtual double widthForComponent(PickerView&, int /*component*/) { return 0; }
    // 0 leaves the choice to the picker (defaultRowHeight).
    virtual double rowHeightForComponent(PickerView&, int /*component*/) { return 0; }
};

class PickerView : public View {
public:
    static constexpr double defaultHeight = 216;
    static constexpr double defaultRowHeight = 32;

    // A picker given no size takes the screen's width and defaultHeight.
    PickerView();
    explicit PickerView(const Rect& frame);
    void setFrame(const Rect& frame) override;

    // Both held weakly.
    std::shared_ptr<PickerViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<PickerViewDataSource> dataSource);
    std::shared_ptr<PickerViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<PickerViewDelegate> delegate);

    bool showsSelectionIndicator() const { return m_showsSelectionIndicator; }
    void setShowsSelectionIndicator(bool on);

    int numberOfComponents() const;
    int numberOfRowsInComponent(int component) const;
    double rowHeightForComponent(int component) const;
    // The component's column in the picker's bounds.
    Rect rectForComponent(int component) const;

    void reloadAllComponents();
    void reloadComponent(int component);

    // A row past the end selects the last row; an unknown component or one without rows is left alone.
    void selectRow(int row, int component, bool animated);
    // -1 for an unknown component or one without rows.
    int selectedRowInComponent(int component) const;

    // The delegate's view shown for a row, if the row is in sight and has one.
    std::shared_ptr<View> viewForRow(int row, int component) const;

    void layoutSubviews() override;
    void drawRect(Graphics& graphics, const Rect& rect) override;

    // Touches: a tap on a row above or below the band turns its wheel to that row; a drag turns the wheel
    // by the rows it covers. Either way the delegate is told, as for userSelectRow.
    void touchesBegan(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;

    // Test driving: the user turns a wheel to a row (clamped as selectRow) and lets go; the delegate is
    // told. False when the component is unknown or has no rows.
    bool userSelectRow(int row, int component);

private:
    struct Component {
        int rows { 0 };
        int selected { 0 };
    };
    struct RowView {
        int row { 0 };
        std::shared_ptr<View> view;
    };

    void loadIfNeeded() const;
    int queryRows(int component) const;
    void changed();
    // The rows of a component that are in sight, first to last.
    std::pair<int, int> visibleRows(int component) const;
    Rect rowRect(int row, int component) const;

    std::weak_ptr<PickerViewDataSource> m_dataSource;
    std::weak_ptr<PickerViewDelegate> m_delegate;
    bool m_showsSelectionIndicator { false };
    Point m_touchStart;
    // Read from the data source when first needed.
    mutable bool m_loaded { false };
    mutable std::vector<Component> m_components;
    std::vector<std::vector<RowView>> m_rowViews;
};

// The band across the middle of a wheel, `rowHeight` high, and the lines along its edges.
void drawPickerBand(Graphics& graphics, const Rect& bounds, double rowHeight, bool lines);

}
