// A popup menu that belongs to a push button or a speed button: clicking the
// button opens the menu lined up with the button's left edge, directly below or
// directly above it, instead of running the button's own click handlers. The
// grid list windows hang their print and export menus on their speed buttons
// this way. While a button is bound its clicks (by mouse, or by Space) go to the
// menu; unbinding gives the button its clicks back.
#pragma once

#include <QMenu>
#include <QPointer>

#include <cstdint>
#include <functional>

class QAbstractButton;
class QPushButton;
class QToolButton;

enum TButtonPozycjaMenu : uint8_t {
    pmPonad = 0, // above the button
    pmPod = 1,   // below the button
};

class TZxButtonPopupMenu : public QMenu
{
public:
    explicit TZxButtonPopupMenu(QWidget* parent = nullptr);
    ~TZxButtonPopupMenu() override;

    QPushButton* button() const;
    // Unbinds the button bound before; nullptr only unbinds.
    void setButton(QPushButton* button);
    QToolButton* speedButton() const;
    void setSpeedButton(QToolButton* button);
    TButtonPozycjaMenu pozycjaMenu() const { return pozycjaMenu_; }
    void setPozycjaMenu(TButtonPozycjaMenu position) { pozycjaMenu_ = position; }
    // Which side of the anchor the menu takes: Qt::AlignLeft (the menu starts at
    // the button's left edge), Qt::AlignRight (ends there) or Qt::AlignHCenter.
    Qt::Alignment alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment) { alignment_ = alignment; }

    // Raised before the menu opens.
    std::function<void(TZxButtonPopupMenu* sender)> onPopup;

    // Opens the menu at the button it was last opened for (the point counts only
    // when no button was ever bound). Without a visible item nothing happens, not
    // even onPopup.
    void Popup(const QPoint& point = QPoint());
    // The button the menu is being opened for (nullptr before the first click).
    QAbstractButton* popupComponent() const { return popupComponent_; }
    // Where the menu opens for that button: its top-left corner in global coordinates.
    QPoint popupPosition(const QAbstractButton* forButton) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void bind(QPointer<QAbstractButton>& slot, QAbstractButton* button);
    void buttonClicked(QAbstractButton* button);

    QPointer<QAbstractButton> button_;
    QPointer<QAbstractButton> speedButton_;
    QPointer<QAbstractButton> popupComponent_;
    TButtonPozycjaMenu pozycjaMenu_ = pmPonad;
    Qt::Alignment alignment_ = Qt::AlignLeft;
};
