#pragma once

// The partner-beans guide: one full-screen picture, without the title bar, with a close button that
// leaves the guide and a go button that opens the product list of the partner-beans activity the home
// page found, marking what is bought from there as activity goods. Until the home page has found that
// activity the go button does nothing.

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/view_controller.h"

#include <memory>

class TuneoStrategyVC : public platform::ViewController {
public:
    void viewDidLoad() override;

    // Leaves the guide.
    void exitBtnAction();
    // Sets the activity purchase context and opens the activity's product list.
    void goCategoryBtnAction();

    std::shared_ptr<platform::ImageView> pictureView;
    std::shared_ptr<platform::Button> closeButton;
    std::shared_ptr<platform::Button> goButton;
};
