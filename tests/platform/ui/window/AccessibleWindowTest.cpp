#include <gtest/gtest.h>

#include "platform/ui/collection/TableView.h"
#include "platform/ui/control/AlertView.h"
#include "platform/ui/control/Button.h"
#include "platform/ui/control/Slider.h"
#include "platform/ui/image/ImageView.h"
#include "platform/ui/text/Label.h"
#include "platform/ui/text/TextField.h"
#include "platform/ui/view/Layer.h"
#include "platform/ui/window/AccessibleWindow.h"
#include "platform/ui/window/WindowHost.h"

#include <QAccessible>
#include <QWindow>

#include <ostream>

using namespace platform::ui;

namespace {

struct Published {
    QString name;
    QAccessible::Role role;
    bool operator==(const Published&) const = default;
};

void PrintTo(const Published& published, std::ostream* out)
{
    *out << '"' << published.name.toStdString() << "\" (role " << int(published.role) << ')';
}

std::vector<Published> publishedChildren(QAccessibleInterface* root)
{
    std::vector<Published> result;
    for (int i = 0; i < root->childCount(); ++i)
        result.push_back({root->child(i)->text(QAccessible::Name), root->child(i)->role()});
    return result;
}

QAccessibleInterface* childNamed(QAccessibleInterface* root, const QString& name)
{
    for (int i = 0; i < root->childCount(); ++i) {
        if (root->child(i)->text(QAccessible::Name) == name)
            return root->child(i);
    }
    return nullptr;
}

class AccessibleWindowTest : public ::testing::Test {
protected:
    AccessibleWindowTest()
    {
        window->setRootScreen(screen);
        screen->view();
    }

    std::shared_ptr<View> add(std::shared_ptr<View> view)
    {
        screen->view()->addSubview(view);
        return view;
    }

    QAccessibleInterface* root() { return QAccessible::queryAccessibleInterface(host.qtWindow()); }

    std::shared_ptr<Window> window = std::make_shared<Window>(QSizeF(400, 300));
    WindowHost host { window };
    std::shared_ptr<Screen> screen = std::make_shared<Screen>();
};

} // namespace

TEST_F(AccessibleWindowTest, PublishesTheVisibleElementsInReadingOrderWithTheirRoles)
{
    auto button = std::make_shared<Button>(QRectF(10, 10, 80, 40));
    button->setAccessibilityLabel("Søk");
    button->setAccessibilityHint("Finn programmer");
    add(button);
    auto title = std::make_shared<Label>(QRectF(10, 60, 200, 20));
    title->setText("Sist sett");
    add(title);
    auto picture = std::make_shared<ImageView>(QRectF(10, 90, 40, 40));
    picture->setAccessibilityLabel("Bilde");
    add(picture);
    auto hidden = std::make_shared<Button>(QRectF(100, 10, 40, 40));
    hidden->setAccessibilityLabel("Skjult");
    hidden->setHidden(true);
    add(hidden);
    auto faded = std::make_shared<Button>(QRectF(150, 10, 40, 40));
    faded->setAccessibilityLabel("Usynlig");
    faded->setAlpha(0);
    add(faded);
    auto offScreen = std::make_shared<Button>(QRectF(500, 10, 40, 40));
    offScreen->setAccessibilityLabel("Utenfor");
    add(offScreen);
    auto unlabelled = std::make_shared<View>(QRectF(200, 200, 40, 40));
    add(unlabelled);
    auto key = std::make_shared<View>(QRectF(300, 200, 40, 40));
    key->setAccessibilityLabel("Søk på bokstav");
    auto letter = std::make_shared<Label>(QRectF(0, 0, 40, 40));
    letter->setText("B");
    key->addSubview(letter);
    add(key);
    auto disabled = std::make_shared<Button>(QRectF(250, 10, 40, 40));
    disabled->setAccessibilityLabel("Av");
    disabled->setEnabled(false);
    disabled->setSelected(true);
    add(disabled);

    QAccessibleInterface* published = root();
    ASSERT_NE(published, nullptr);
    EXPECT_EQ(published->role(), QAccessible::Window);
    EXPECT_EQ(publishedChildren(published), (std::vector<Published>{{"Søk", QAccessible::Button},
                                                                    {"Sist sett", QAccessible::StaticText},
                                                                    {"Bilde", QAccessible::Graphic},
                                                                    {"Søk på bokstav, B", QAccessible::StaticText},
                                                                    {"Av", QAccessible::Button}}));
    ASSERT_NE(childNamed(published, "Søk på bokstav, B"), nullptr);
    EXPECT_EQ(childNamed(published, "Søk på bokstav, B")->text(QAccessible::Value), "B") << "what is written inside is the value";
    EXPECT_EQ(childNamed(published, "Søk på bokstav, B")->textInterface()->text(0, -1), "B");
    QAccessibleInterface* search = childNamed(published, "Søk");
    EXPECT_EQ(search->text(QAccessible::Description), "Finn programmer");
    EXPECT_EQ(search->parent(), published);
    EXPECT_EQ(search->rect().size(), QSize(80, 40));
    EXPECT_EQ(search->rect().topLeft() - published->rect().topLeft(), QPoint(10, 10));
    EXPECT_EQ(published->indexOfChild(search), 0);
    EXPECT_TRUE(childNamed(published, "Av")->state().disabled);
    EXPECT_TRUE(childNamed(published, "Av")->state().selected);
    EXPECT_FALSE(search->state().disabled);

    // The same view keeps its interface; a view taken away leaves the list.
    EXPECT_EQ(childNamed(root(), "Søk"), search);
    button->removeFromSuperview();
    EXPECT_EQ(childNamed(root(), "Søk"), nullptr);
    EXPECT_EQ(root()->childCount(), 4);
}

TEST_F(AccessibleWindowTest, TheNameIsWhatAReaderAnnouncesTheLabelThenAValueOfText)
{
    auto tile = std::make_shared<View>(QRectF(0, 0, 100, 50));
    tile->setAccessibilityLabel("Cell1");
    tile->setAccessibilityValue("Den store flyttedagen");
    auto photo = std::make_shared<ImageView>(QRectF(100, 0, 50, 50));
    photo->setAccessibilityLabel("Profil 1");
    photo->setAccessibilityValue("Ada");
    auto titled = std::make_shared<View>(QRectF(150, 0, 50, 50));
    titled->setAccessibilityElement(true);
    auto title = std::make_shared<Label>(QRectF(0, 0, 50, 20));
    title->setText("Tindra");
    titled->addSubview(title);
    auto caption = std::make_shared<Button>(QRectF(200, 0, 100, 50));
    caption->setTitle("Fortsett");
    caption->setAccessibilityLabel("Fortsett");
    auto letter = std::make_shared<View>(QRectF(300, 0, 50, 50));
    letter->setAccessibilityLabel("B");
    letter->setAccessibilityValue("b");
    auto episode = std::make_shared<View>(QRectF(350, 0, 50, 50));
    episode->setAccessibilityLabel("Episode 1");
    auto number = std::make_shared<Label>(QRectF(0, 0, 50, 20));
    number->setText("1");
    episode->addSubview(number);
    auto slider = std::make_shared<Slider>(QRectF(0, 100, 200, 30));
    slider->setAccessibilityLabel("Tidslinje");
    slider->setAccessibilityValue("12 minutter");
    auto field = std::make_shared<TextField>(QRectF(0, 150, 200, 30));
    field->setAccessibilityLabel("Navn");
    field->setText("Ada");
    for (const auto& view : std::initializer_list<std::shared_ptr<View>> {tile, photo, titled, caption, letter, episode, slider, field})
        add(view);

    const struct {
        std::shared_ptr<View> view;
        const char* name;
        const char* value;
    } cases[] = {
        {tile, "Cell1, Den store flyttedagen", "Den store flyttedagen"},
        {photo, "Profil 1, Ada", "Ada"},
        {titled, "Tindra", "Tindra"},  // no label: the text written inside
        {caption, "Fortsett", "Fortsett"},  // the caption is said once
        {letter, "B", "b"},
        {episode, "Episode 1", "1"},  // what the label says already is not said again
        {slider, "Tidslinje", "12 minutter"},  // a position in a range is read from the range
        {field, "Navn", "Ada"},  // the typed text is read as the field's content
    };
    QAccessibleInterface* published = root();
    ASSERT_EQ(published->childCount(), int(std::size(cases)));
    for (int i = 0; i < published->childCount(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(published->child(i)->text(QAccessible::Name), cases[i].name);
        EXPECT_EQ(published->child(i)->text(QAccessible::Value), cases[i].value);
        EXPECT_EQ(AccessibleWindow::nameOf(*cases[i].view), cases[i].name);
    }
    tile->setAccessibilityValue("");
    EXPECT_EQ(published->child(0)->text(QAccessible::Name), "Cell1") << "the name follows the value";
}

TEST_F(AccessibleWindowTest, LabelsInsideAnElementAreItsDescriptionUnlessItHasAHint)
{
    // A tile read whole: its own label and value, a picture labelled with the title again, an
    // on-air note with a badge inside, and a note that is hidden.
    auto tile = std::make_shared<View>(QRectF(10, 10, 200, 100));
    tile->setAccessibilityLabel("Cell3");
    tile->setAccessibilityValue("Tindra");
    auto picture = std::make_shared<ImageView>(QRectF(0, 0, 200, 100));
    picture->setAccessibilityLabel("Tindra");
    tile->addSubview(picture);
    auto onAir = std::make_shared<View>(QRectF(0, 0, 50, 20));
    onAir->setAccessibilityLabel("Tindra på TV nå");
    picture->addSubview(onAir);
    auto badge = std::make_shared<View>(QRectF(0, 0, 20, 20));
    badge->setAccessibilityLabel("På TV nå");
    onAir->addSubview(badge);
    auto birthday = std::make_shared<View>(QRectF(0, 0, 50, 20));
    birthday->setAccessibilityLabel("Bursdagshilsen til deg");
    birthday->setHidden(true);
    tile->addSubview(birthday);
    add(tile);

    QAccessibleInterface* published = childNamed(root(), "Cell3, Tindra");
    ASSERT_NE(published, nullptr);
    EXPECT_EQ(published->text(QAccessible::Description), "Tindra på TV nå")
        << "what the name, the value or a label before say is not said again; hidden views say nothing";
    onAir->setHidden(true);
    EXPECT_EQ(published->text(QAccessible::Description), "");
    onAir->setHidden(false);
    tile->setAccessibilityHint("Trykk for å se");
    EXPECT_EQ(published->text(QAccessible::Description), "Trykk for å se");
}

TEST_F(AccessibleWindowTest, AScreenPresentedOverAnotherHidesIt)
{
    auto below = std::make_shared<Button>(QRectF(10, 10, 80, 40));
    below->setAccessibilityLabel("Under");
    add(below);
    auto cover = std::make_shared<Button>(QRectF(0, 0, 400, 300));
    cover->setAccessibilityLabel("Over");
    auto overTheEdge = std::make_shared<Button>(QRectF(380, 100, 100, 40));
    overTheEdge->setAccessibilityLabel("Kanten");
    add(overTheEdge);
    EXPECT_EQ(publishedChildren(root()).size(), 2);
    window->addSubview(cover);
    EXPECT_EQ(publishedChildren(root()), (std::vector<Published>{{"Over", QAccessible::Button}}))
        << "also what hangs over the window's edge is covered";
}

TEST_F(AccessibleWindowTest, AModalViewKeepsTheReaderAmongItsOwnElementsAndThoseAboveIt)
{
    // A gate over part of the screen: its box leaves most buttons behind uncovered.
    auto behind = std::make_shared<Button>(QRectF(10, 10, 80, 40));
    behind->setAccessibilityLabel("Bak");
    add(behind);
    auto gate = std::make_shared<View>(QRectF(100, 100, 200, 100));
    auto close = std::make_shared<Button>(QRectF(10, 10, 40, 40));
    close->setAccessibilityLabel("Lukk");
    gate->addSubview(close);
    gate->setAccessibilityViewIsModal(true);
    gate->layer()->setZPosition(10);
    gate->setHidden(true);
    add(gate);
    auto addedLater = std::make_shared<Button>(QRectF(10, 250, 80, 40));
    addedLater->setAccessibilityLabel("Senere");
    add(addedLater);
    auto badge = std::make_shared<Button>(QRectF(300, 10, 80, 40));
    badge->setAccessibilityLabel("Merke");
    badge->layer()->setZPosition(20);
    add(badge);
    auto shownWith = [&](std::vector<Published> published) { return publishedChildren(root()) == published; };
    const Published bak {"Bak", QAccessible::Button}, lukk {"Lukk", QAccessible::Button},
        senere {"Senere", QAccessible::Button}, merke {"Merke", QAccessible::Button};

    EXPECT_TRUE(shownWith({bak, senere, merke})) << "a hidden modal view hides nothing";
    gate->setHidden(false);
    EXPECT_TRUE(shownWith({lukk, merke})) << "drawn below it (by z position, whatever the order) is out of reach";
    gate->layer()->setZPosition(0);
    EXPECT_TRUE(shownWith({lukk, senere, merke})) << "among equal z positions, a later sibling is above";
    gate->setAlpha(0);
    EXPECT_TRUE(shownWith({bak, senere, merke}));
    gate->setAlpha(1);
    gate->removeFromSuperview();
    EXPECT_TRUE(shownWith({bak, senere, merke})) << "the screen comes back when it goes";
}

TEST_F(AccessibleWindowTest, AnAlertShownInAViewLeavesOnlyItsOwnTextsAndButtons)
{
    auto behind = std::make_shared<Button>(QRectF(10, 10, 80, 40));
    behind->setAccessibilityLabel("Bak");
    add(behind);
    auto alert = std::make_shared<AlertView>("Ingen nett", "Prøv igjen", "OK", QStringList {}, nullptr);
    alert->showInView(screen->view());
    QStringList names;
    for (const auto& element : publishedChildren(root()))
        names << element.name;
    EXPECT_EQ(names.join(", ").toStdString(), "Ingen nett, Prøv igjen, OK");
    alert->dismissWithClickedButtonIndex(0);
    EXPECT_NE(childNamed(root(), "Bak"), nullptr);
}

TEST_F(AccessibleWindowTest, ADropDownListsRowsAreChoicesReadByTheirTextWithTheChosenOneSelected)
{
    struct Days : TableViewDataSource {
        QStringList days {"1", "2", "3"};
        int tableViewNumberOfRows(TableView&) override { return int(days.size()); }
        std::shared_ptr<TableViewCell> tableViewCellForRow(TableView& table, int row) override
        {
            auto cell = table.dequeueReusableCell("day");
            cell->textLabel()->setText(days[row]);
            return cell;
        }
    };
    auto days = std::make_shared<Days>();
    auto list = std::make_shared<TableView>(QRectF(10, 10, 200, 150));
    list->setDataSource(days);
    add(list);
    list->reloadData();
    window->layoutIfNeeded();
    list->selectRow(1);

    EXPECT_EQ(publishedChildren(root()), (std::vector<Published>{{"1", QAccessible::ListItem},
                                                                    {"2", QAccessible::ListItem},
                                                                    {"3", QAccessible::ListItem}}));
    QAccessibleInterface* two = childNamed(root(), "2");
    EXPECT_TRUE(two->state().selectable);
    EXPECT_TRUE(two->state().selected);
    EXPECT_FALSE(childNamed(root(), "1")->state().selected);
    EXPECT_EQ(two->text(QAccessible::Value), "") << "the text is said once, as the name";
    ASSERT_NE(two->actionInterface(), nullptr);

    // Rows reused for other texts read the new ones at once.
    days->days = {"29", "30", "31"};
    list->reloadData();
    EXPECT_EQ(publishedChildren(root()), (std::vector<Published>{{"29", QAccessible::ListItem},
                                                                    {"30", QAccessible::ListItem},
                                                                    {"31", QAccessible::ListItem}}));
}

TEST_F(AccessibleWindowTest, PressTapsTheElementAndSlidersStep)
{
    auto button = std::make_shared<Button>(QRectF(10, 10, 80, 40));
    button->setAccessibilityLabel("Spill");
    int taps = 0;
    button->addTarget(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });
    add(button);
    auto slider = std::make_shared<Slider>(QRectF(10, 100, 200, 30));
    slider->setAccessibilityLabel("Tid");
    slider->setMaximumValue(100);
    slider->setValue(50);
    double sent = -1;
    slider->addTarget(ControlEvent::ValueChanged, [&](Control&) { sent = slider->value(); });
    add(slider);

    QAccessibleInterface* play = childNamed(root(), "Spill");
    ASSERT_NE(play->actionInterface(), nullptr);
    EXPECT_EQ(play->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    play->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(play->valueInterface(), nullptr);

    QAccessibleInterface* time = childNamed(root(), "Tid");
    EXPECT_EQ(time->role(), QAccessible::Slider);
    time->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_DOUBLE_EQ(sent, 60);
    time->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    time->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    EXPECT_DOUBLE_EQ(sent, 40);
    ASSERT_NE(time->valueInterface(), nullptr);
    EXPECT_DOUBLE_EQ(time->valueInterface()->currentValue().toDouble(), 40);
    EXPECT_DOUBLE_EQ(time->valueInterface()->maximumValue().toDouble(), 100);
}

TEST_F(AccessibleWindowTest, AScreenChangeStartsTheReaderAtTheElementWithThatLabel)
{
    auto tile = std::make_shared<View>(QRectF(10, 10, 100, 50));
    tile->setAccessibilityLabel("Cell1");
    tile->setAccessibilityValue("Den store flyttedagen");
    add(tile);
    EXPECT_EQ(host.accessible().elementLabelled("Cell1"), tile) << "found by its label, not by all it says";
    EXPECT_EQ(host.accessible().elementLabelled("Cell2"), nullptr);
}
