// TZoEditPanel: the label of the focused field is marked, also when the field sits
// in a group box inside the panel, and the label left gets its own font back; a
// panel destroyed with the focus inside hears nothing of the focus it gives away.
#include "ui/ZoEditPanel.h"

#include "support/gui/GuiInput.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

TEST(ZoEditPanelTest, MarksTheLabelOfTheFocusedField)
{
    TZoEditPanel panel;
    auto* layout = new QVBoxLayout(&panel);
    auto* nameLabel = new QLabel(QStringLiteral("Nazwa"));
    auto* name = new QLineEdit;
    nameLabel->setBuddy(name);
    auto* group = new QGroupBox;
    auto* groupLayout = new QVBoxLayout(group);
    auto* cityLabel = new QLabel(QStringLiteral("Miasto"));
    auto* city = new QLineEdit;
    cityLabel->setBuddy(city);
    groupLayout->addWidget(cityLabel);
    groupLayout->addWidget(city);
    auto* unlabelled = new QLineEdit;
    for (QWidget* w : {static_cast<QWidget*>(nameLabel), static_cast<QWidget*>(name),
                       static_cast<QWidget*>(group), static_cast<QWidget*>(unlabelled)})
        layout->addWidget(w);
    ASSERT_TRUE(zotest::showActive(&panel));
    EXPECT_TRUE(panel.activeFont().underline());

    name->setFocus();
    EXPECT_EQ(panel.markedLabel(), nameLabel);
    EXPECT_TRUE(nameLabel->font().underline());

    city->setFocus();
    EXPECT_EQ(panel.markedLabel(), cityLabel);
    EXPECT_TRUE(cityLabel->font().underline());
    EXPECT_FALSE(nameLabel->font().underline());

    unlabelled->setFocus();
    EXPECT_EQ(panel.markedLabel(), nullptr);
    EXPECT_FALSE(cityLabel->font().underline());
}

// A field that hands the focus on as it goes away.
class HandingOnEdit : public QLineEdit
{
public:
    QPointer<QWidget> next;
    ~HandingOnEdit() override
    {
        if (next) next->setFocus();
    }
};

// The focused field, deleted with the panel, moves the focus while the panel is
// half destroyed: the panel must not act on it (its children are going, and the
// label it marked, moved out here so that it outlives the panel, keeps its font).
TEST(ZoEditPanelTest, DestroyedWithTheFocusInsideItHearsNothing)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* panel = new TZoEditPanel;
    auto* panelLayout = new QVBoxLayout(panel);
    auto* label = new QLabel(QStringLiteral("Nazwa"));
    auto* name = new HandingOnEdit;
    label->setBuddy(name);
    panelLayout->addWidget(label);
    panelLayout->addWidget(name);
    auto* after = new QLineEdit;
    name->next = after;
    layout->addWidget(panel);
    layout->addWidget(after);
    ASSERT_TRUE(zotest::showActive(&window));
    name->setFocus();
    ASSERT_EQ(panel->markedLabel(), label);
    label->setParent(&window);

    delete panel;
    EXPECT_TRUE(after->hasFocus());
    EXPECT_TRUE(label->font().underline());
}

} // namespace
