#pragma once

// Between the animation runner and the views (not for app code): while an animation's `changes` run, a
// token that lives until that animation ends, or is dropped; null outside `changes`. A view whose frame
// changes meanwhile keeps the token weakly and takes no touches while it lives.

#include <memory>

namespace platform::animation_detail {

std::shared_ptr<void> changesInProgress();

}
