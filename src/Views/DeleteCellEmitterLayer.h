#pragma once

#include "platform/ui/view/EmitterLayer.h"

#include <memory>

// A screen-wide band of rising particles in the default main colour, shown where a profile card
// is deleted; the owner places it.
class DeleteCellEmitterLayer : public platform::ui::EmitterLayer {
public:
    DeleteCellEmitterLayer();
    static std::shared_ptr<DeleteCellEmitterLayer> make() { return std::make_shared<DeleteCellEmitterLayer>(); }

    // The layer's only cell.
    std::shared_ptr<platform::ui::EmitterCell> emitterCell() const { return emitterCell_; }
    void setEmitterCell(std::shared_ptr<platform::ui::EmitterCell> cell) { emitterCell_ = std::move(cell); }

private:
    std::shared_ptr<platform::ui::EmitterCell> emitterCell_;
};
