#pragma once

// A code text drawn as a noisy picture: each character a label at a random place, colour and tilt, over
// six random lines and twelve black dots. The text is asked of the data source at every drawing; a tap
// asks the data source for a new code. Random numbers come from the app's random source, which tests
// seed.

#include "platform/ui/view.h"

#include <memory>
#include <string>

class AuthCodeView;

class AuthCodeViewDataSource {
public:
    virtual ~AuthCodeViewDataSource() = default;
    // The text to draw; the view always passes type 0.
    virtual std::string authCodeView(AuthCodeView& view, int type) = 0;
    // The picture was tapped: get a new code and make the view draw again.
    virtual void getCodeByRequest() = 0;
};

class AuthCodeView : public platform::View {
public:
    static constexpr int kLineCount = 6;
    static constexpr int kDotCount = 12;
    static constexpr double kTilt = 0.31415927;

    // A view of zero size with a tap recogniser; the owner sets the frame. The type is not kept.
    static std::shared_ptr<AuthCodeView> initWithType(int type);

    std::shared_ptr<AuthCodeViewDataSource> dataSource() const { return m_dataSource.lock(); }
    void setDataSource(std::weak_ptr<AuthCodeViewDataSource> dataSource) { m_dataSource = std::move(dataSource); }

    void TapAction();
    void drawRect(platform::Graphics& graphics, const platform::Rect& rect) override;

    AuthCodeView() = default;

private:
    std::weak_ptr<AuthCodeViewDataSource> m_dataSource;
};
