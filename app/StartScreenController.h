#pragma once

#include <memory>

#include "platform/ui/controllers/ViewController.h"

namespace ui {
class Label;
}
class LivePreviewView;

// The screen the window shows until the camera screen takes its place: the live camera, the
// application's bars, take button, value slider and a switch, so that the window host, the renderer and
// scripted runs have real controls to show and touch.
class StartScreenController : public ui::ViewController {
    TN_OBJECT(StartScreenController, ui::ViewController);

public:
    static std::shared_ptr<StartScreenController> create();

    void loadView() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    int shots() const { return shots_; }

protected:
    StartScreenController() : ui::ViewController({}) {}

private:
    void takePicture();

    std::shared_ptr<ui::Label> statusLabel_;
    std::shared_ptr<LivePreviewView> live_;
    int shots_ = 0;
};
