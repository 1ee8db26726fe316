#pragma once

// A row of five stars for a rating from 0 (none lit) to 5. A tap on star n lights stars 1 to n, sets the
// rating to n and reports it to the delegate and then to onRatingChanged, also when n was the rating
// already. setRating lights the stars without reporting. The stars share the width evenly, each a square
// as large as the height allows, centred in its share.

#include "platform/ui/button.h"
#include "platform/ui/view.h"

#include <array>
#include <functional>
#include <memory>

namespace platform {

class StarRatingView;

class StarRatingViewDelegate {
public:
    virtual ~StarRatingViewDelegate() = default;
    virtual void starRatingViewDidChangeRating(StarRatingView&, int /*rating*/) { }
};

class StarRatingView : public View {
public:
    static constexpr int numberOfStars = 5;

    StarRatingView();
    explicit StarRatingView(const Rect& frame);

    int rating() const { return m_rating; }
    // Clamped to 0..5; nothing is reported.
    void setRating(int rating);

    std::shared_ptr<StarRatingViewDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<StarRatingViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::function<void(StarRatingView&, int)> onRatingChanged;

    // Star n (1 to 5) is starButtons()[n - 1]; a lit star is selected.
    const std::array<std::shared_ptr<Button>, numberOfStars>& starButtons() const { return m_stars; }

    void layoutSubviews() override;

private:
    void build();
    void starTapped(int number);
    void updateStars();

    int m_rating { 0 };
    std::weak_ptr<StarRatingViewDelegate> m_delegate;
    std::array<std::shared_ptr<Button>, numberOfStars> m_stars;
};

}
