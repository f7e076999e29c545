// TZoEditPanel over the application's focus notification, limited to its window.
#include "ui/ZoEditPanel.h"

#include <QApplication>
#include <QLabel>
#include <functional>

TZoEditPanel::TZoEditPanel(QWidget* parent) : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    activeFont_ = font();
    activeFont_.setUnderline(true);
    focusWatch_ = QObject::connect(qApp, &QApplication::focusChanged, this,
                                   [this](QWidget*, QWidget* now) { focusChanged(now); });
}

// Qt drops the connection only in ~QObject, after the children are gone; a focus
// moving meanwhile (a focused child deleted) must not reach this half-destroyed panel.
TZoEditPanel::~TZoEditPanel()
{
    QObject::disconnect(focusWatch_);
}

QLabel* TZoEditPanel::markedLabel() const
{
    return marked_;
}

void TZoEditPanel::focusChanged(QWidget* now)
{
    if (!now || now->window() != window()) return;
    if (marked_) marked_->setFont(markedOwnFont_);
    marked_ = labelFor(now);
    if (marked_) {
        markedOwnFont_ = marked_->font();
        marked_->setFont(activeFont_);
    }
}

// Depth-first in the order of the children, as the labels were placed.
QLabel* TZoEditPanel::labelFor(const QWidget* control) const
{
    const QWidget* root = this;
    std::function<QLabel*(const QWidget*)> search = [&](const QWidget* parent) -> QLabel* {
        for (QObject* o : parent->children()) {
            if (!o->isWidgetType()) continue;
            auto* w = static_cast<QWidget*>(o);
            if (auto* label = qobject_cast<QLabel*>(w); label && label->buddy() == control) return label;
            if (QLabel* found = search(w)) return found;
        }
        return nullptr;
    };
    return search(root);
}
