#pragma once

// The owner's rebates month by month ("我的总返利"): a vertical timeline, the newest month at the
// bottom, alternating sides, with ten grey blank rows above; the page opens at the bottom. A month's
// "查看详情" opens that month's entries.

#include "core/xBaseViewController.h"
#include "sales/MonthProfitCell.h"
#include "platform/foundation/value.h"
#include "platform/ui/scroll_view.h"

#include <vector>

class SummaryProfitViewController
    : public xBaseViewController
    , public MonthProfitCellDelegate {
public:
    static constexpr std::int64_t kMyProfitTag = 1062;
    static constexpr int kBlankRows = 10;

    void viewDidLoad() override;
    void createBody();
    void sendGetMyProfitRequest();
    void btnProfitCellViewDetail(int index) override;

    void netRequestFinished(NetWebServiceRequest& request, const std::string& text, const std::string&) override;
    void netRequestFailed(NetWebServiceRequest& request, const NetWebServiceError& error) override;

    const std::vector<platform::Value>& summaryProfits() const { return m_summaryProfits; }
    const std::shared_ptr<platform::ScrollView>& scroll() const { return my_scroll; }
    const std::vector<std::shared_ptr<MonthProfitCell>>& rows() const { return m_rows; }

private:
    void layTimeline();

    std::vector<platform::Value> m_summaryProfits;
    std::shared_ptr<platform::View> contentView;
    std::shared_ptr<platform::ScrollView> my_scroll;
    // Bottom row first.
    std::vector<std::shared_ptr<MonthProfitCell>> m_rows;
};
