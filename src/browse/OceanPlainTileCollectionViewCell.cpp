/*
 * Fills a plain quilt tile from its programme. The constructor builds the title label and the
 * hidden live preview view once, and both live as long as the cell. setProgram picks the panel
 * colour, the font size, the text and whether the preview shows, then asks for a layout.
 * layoutSubviews insets the title in the content view and stretches the preview over all of it.
 * prepareForReuse blanks the text and removes the player, so a reused tile starts empty.
 */
#include "browse/OceanPlainTileCollectionViewCell.h"

#include "helpers/Tools.h"
#include "model/Program.h"
#include "model/ProgramSource.h"
#include "platform/core/Device.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Label.h"
#include "player/LivePlayerView.h"

namespace {

// What a tile without a title of its own says.
QString textFor(const Program& program)
{
    // A missing source becomes an empty string, which matches no special source, so such a tile
    // shows its plain title.
    const QString source = program.source().value_or(QString());
    if (source == ProgramSource::addProfile)
        return QStringLiteral("Lag din egen ZUL Pobbo-side!");
    if (source == ProgramSource::birthday)
        return QStringLiteral("Gratulerer med dagen!");
    const QString title = program.title().value_or(QString());
    // A live tile names what is on air, as in "%1 på TV nå" with the title filled in; without a
    // title it falls back to a fixed line.
    if (source == ProgramSource::live)
        return title.isEmpty() ? QStringLiteral("ZUL Pobbo på TV nå") : QStringLiteral("%1 på TV nå").arg(title);
    return title;
}

} // namespace

OceanPlainTileCollectionViewCell::OceanPlainTileCollectionViewCell()
{
    titleLabel_ = std::make_shared<platform::ui::Label>();
    titleLabel_->setTextColor(Qt::white);
    titleLabel_->setNumberOfLines(3);
    titleLabel_->setTextAlignment(Qt::AlignLeft | Qt::AlignBottom);
    contentView()->addSubview(titleLabel_);
    livePlayerView_ = std::make_shared<LivePlayerView>();
    livePlayerView_->setAccessibilityIdentifier(QStringLiteral("LivePlayerView"));
    livePlayerView_->setHidden(true);
    contentView()->addSubview(livePlayerView_);
}

void OceanPlainTileCollectionViewCell::setProgram(std::shared_ptr<Program> program)
{
    program_ = std::move(program);
    // With a null programme the colour, font and preview keep whatever state they had before.
    if (!program_)
        return;
    const QString source = program_->source().value_or(QString());
    const bool large = program_->size() == QStringLiteral("large");
    // Special tiles and large tiles take the full main colour; only small ordinary tiles get the
    // darker shade.
    const bool special = source == ProgramSource::addProfile || source == ProgramSource::birthday
        || source == ProgramSource::live;
    // The child's main colour, a shade darker for the small tiles.
    const QColor main = Tools::getThemeMainColor();
    contentView()->setBackgroundColor(special || large ? main : Tools::getDarkerColor(main));
    const bool pad = platform::Device::current().isPad();
    // Large tiles use 26 points and small ones 16 on a pad; on a phone these are scaled by 0.75,
    // giving 19.5 and 12.
    titleLabel_->setFont(platform::ui::Fonts::font(QStringLiteral("LFTEtica-Bold"), (large ? 26 : 16) * (pad ? 1.0 : 0.75)));
    titleLabel_->setText(textFor(*program_));
    // Only live tiles show the preview view; no player is started here.
    livePlayerView_->setHidden(source != ProgramSource::live);
    setNeedsLayout();
}

QString OceanPlainTileCollectionViewCell::getCurrentImageName() const
{
    return program_ ? program_->imageId().value_or(QString()) : QString();
}

void OceanPlainTileCollectionViewCell::prepareForReuse()
{
    program_.reset();
    titleLabel_->setText({});
    // Removing the player keeps a live tile's preview from carrying over into whatever tile reuses
    // this cell.
    livePlayerView_->removePlayer();
    livePlayerView_->setHidden(true);
}

void OceanPlainTileCollectionViewCell::layoutSubviews()
{
    CollectionViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    // Tiles wider than 300 points get a 16-point margin and others 8; for example, bounds 320 wide
    // leave the label 288 wide.
    const double margin = bounds.width() > 300 ? 16 : 8;
    titleLabel_->setFrame(bounds.adjusted(margin, margin, -margin, -margin));
    livePlayerView_->setFrame(bounds);
}
