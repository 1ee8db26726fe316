#pragma once

// The view the wallet's card lists show instead of their table while they hold nothing: a page-grey
// area over the table's place with one centred line of light text. Hidden at first.

#include "platform/ui/view.h"

#include <memory>
#include <string>

std::shared_ptr<platform::View> makeEmptyListView(const platform::Rect& area, const std::string& text, double textY);
