#pragma once

#include "platform/ui/CollectionViewCell.h"

#include <QImage>
#include <QString>

#include <memory>

class LivePlayerView;
class Program;

namespace platform::ui {
class Label;
}

// A plain tile of the main screen's quilt: a coloured panel with the programme's title (or what
// the special tiles are for). It holds the live tile's preview view.
class OceanPlainTileCollectionViewCell : public platform::ui::CollectionViewCell {
public:
    static QString reuseIdentifier() { return QStringLiteral("ProgramCellPlain"); }

    OceanPlainTileCollectionViewCell();

    std::shared_ptr<Program> program() const { return program_; }
    void setProgram(std::shared_ptr<Program> program);
    const std::shared_ptr<LivePlayerView>& livePlayerView() const { return livePlayerView_; }
    const std::shared_ptr<platform::ui::Label>& titleLabel() const { return titleLabel_; }

    // The picture the tile shows (none yet) and its image id.
    QImage getCurrentImage() const { return {}; }
    QString getCurrentImageName() const;

    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    std::shared_ptr<Program> program_;
    std::shared_ptr<platform::ui::Label> titleLabel_;
    std::shared_ptr<LivePlayerView> livePlayerView_;
};
