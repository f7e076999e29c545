// TZoEditPanel: the label of the focused field is marked, also when the field sits
// in a group box inside the panel, and the label left gets its own font back.
#include "ui/ZoEditPanel.h"

#include "support/gui/GuiInput.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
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

} // namespace
