#pragma once

#include "platform/ui/view/EmitterLayer.h"

#include <memory>

// White sparkles given off around a small circle; the owner moves the layer where they should
// appear (the profile photo) and shows it while the photo is held.
class PPEmitterLayer : public platform::ui::EmitterLayer {
public:
    PPEmitterLayer();
    static std::shared_ptr<PPEmitterLayer> make() { return std::make_shared<PPEmitterLayer>(); }

    // The layer's only cell.
    std::shared_ptr<platform::ui::EmitterCell> emitterCell() const { return emitterCell_; }
    void setEmitterCell(std::shared_ptr<platform::ui::EmitterCell> cell) { emitterCell_ = std::move(cell); }

private:
    std::shared_ptr<platform::ui::EmitterCell> emitterCell_;
};
