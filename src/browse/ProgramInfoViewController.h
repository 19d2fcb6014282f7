#pragma once

#include "Views/CommonViewController.h"

#include <QList>

#include <memory>
#include <optional>

class Program;
class ViewPlayerTransition;

namespace platform::ui {
class Button;
class ImageView;
class Label;
}

// The programme page, scene "ProgramInfo", as far as the players need it for now: it shows its
// programme as one tile, and a tap on the tile opens the on-demand player with the zoom
// transition. The full page (seasons, episodes, recommendations) replaces it.
class ProgramInfoViewController : public CommonViewController {
public:
    ProgramInfoViewController();
    ~ProgramInfoViewController() override;

    // The programme the page shows; set before the page loads.
    std::shared_ptr<Program> program() const { return program_; }
    void setProgram(std::shared_ptr<Program> program) { program_ = std::move(program); }
    // What the page hands the player besides the programme: the episode list in page order and
    // the recommended programmes, as its opener gave them (none by default).
    void setAllEpisodes(QList<std::shared_ptr<Program>> episodes) { allEpisodes_ = std::move(episodes); }
    void setRecommendedPrograms(std::optional<QList<std::shared_ptr<Program>>> programs)
    {
        recommendedPrograms_ = std::move(programs);
    }

    // Made once with the page; the players it presents zoom out of its tile.
    const std::shared_ptr<ViewPlayerTransition>& playerTransition() const { return playerTransition_; }

    // The tile: its picture and the tappable area (labelled with the programme's title).
    const std::shared_ptr<platform::ui::ImageView>& tileImageView() const { return tileImage_; }
    const std::shared_ptr<platform::ui::Button>& tileButton() const { return tileButton_; }

    // Opens the player on the page's programme.
    void playProgram();

protected:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    void loadTileImage();
    void programSwitched(const std::shared_ptr<Program>& toProgram);
    // A copy of the tile's picture at the tile's place in the page's view.
    std::shared_ptr<platform::ui::ImageView> tileImageCopy();

    std::shared_ptr<Program> program_;
    QList<std::shared_ptr<Program>> allEpisodes_;
    std::optional<QList<std::shared_ptr<Program>>> recommendedPrograms_;
    std::shared_ptr<ViewPlayerTransition> playerTransition_;
    std::shared_ptr<platform::ui::ImageView> tileImage_;
    std::shared_ptr<platform::ui::Label> tileTitle_;
    std::shared_ptr<platform::ui::Button> tileButton_;
    std::shared_ptr<platform::ui::Button> backButton_;
};
