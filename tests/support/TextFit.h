#pragma once

// Window checks of what a user sees: texts that their control cuts off, and a window's place on
// the screen. Header only: it needs Qt Widgets, which only the window tests link.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

// Each visible label, option button, check box and frame title of the window whose text does not
// fit its control by the control's font metrics: "objectName \"text\" needs WxH, has WxH".
inline QStringList CutOffTexts(const QWidget* window)
{
    QStringList out;
    const auto report = [&out](const QWidget* w, const QString& text, QSize need) {
        out << QStringLiteral("%1 \"%2\" needs %3x%4, has %5x%6")
                   .arg(w->objectName(), text)
                   .arg(need.width())
                   .arg(need.height())
                   .arg(w->width())
                   .arg(w->height());
    };
    for (const QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->width() <= 0 || w->height() <= 0)
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(w)) {
            if (label->text().trimmed().isEmpty() || !label->pixmap().isNull())
                continue;
            if (label->wordWrap()) {
                const int need = label->heightForWidth(label->width());
                if (need > label->height())
                    report(label, label->text(), {label->width(), need});
            } else {
                const QSize need = label->sizeHint();
                if (need.width() > label->width() || need.height() > label->height())
                    report(label, label->text(), need);
            }
        } else if (qobject_cast<const QRadioButton*>(w) || qobject_cast<const QCheckBox*>(w)) {
            const auto* button = static_cast<const QAbstractButton*>(w);
            if (button->text().isEmpty())
                continue;
            const QSize need = button->sizeHint();
            if (need.width() > button->width() || button->fontMetrics().height() > button->height())
                report(button, button->text(), need);
            // Inside a frame it stays clear of the frame's title and border.
            if (const auto* frame = qobject_cast<const QGroupBox*>(button->parentWidget());
                frame && !frame->contentsRect().contains(button->geometry()))
                out << QStringLiteral("%1 \"%2\" lies across the border of %3").arg(button->objectName(), button->text(),
                                                                                  frame->objectName());
        } else if (const auto* frame = qobject_cast<const QGroupBox*>(w)) {
            if (frame->title().isEmpty())
                continue;
            QStyleOptionGroupBox option;
            option.initFrom(frame);
            option.text = frame->title();
            option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
            option.lineWidth = 1;
            const QRect title =
                frame->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, frame);
            const int need = title.left() + frame->fontMetrics().horizontalAdvance(frame->title());
            if (need > frame->width())
                report(frame, frame->title(), {need, frame->height()});
        }
    }
    return out;
}

// Pairs of visible text controls of the window (labels with text, buttons, boxes) that lie over
// each other by more than a pixel within one parent: "first / second".
inline QStringList OverlappingTexts(const QWidget* window)
{
    const auto isText = [](const QWidget* w) {
        if (const auto* label = qobject_cast<const QLabel*>(w))
            return !label->text().trimmed().isEmpty() && label->pixmap().isNull();
        return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w) ||
               qobject_cast<const QLineEdit*>(w);
    };
    QStringList out;
    QList<QWidget*> parents = window->findChildren<QWidget*>();
    parents << const_cast<QWidget*>(window);
    for (const QWidget* parent : std::as_const(parents)) {
        QList<const QWidget*> texts;
        for (const QObject* child : parent->children()) {
            const auto* w = qobject_cast<const QWidget*>(child);
            if (w && w->isVisibleTo(window) && !w->isWindow() && isText(w) &&
                !qobject_cast<const QLineEdit*>(w->parentWidget()))
                texts << w;
        }
        for (int i = 0; i < texts.size(); ++i) {
            for (int j = i + 1; j < texts.size(); ++j) {
                // One pixel is the rounding of twip places to pixels, not an overlap a user sees.
                const QRect both = texts[i]->geometry().intersected(texts[j]->geometry());
                if (both.width() > 1 && both.height() > 1)
                    out << texts[i]->objectName() + QStringLiteral(" / ") + texts[j]->objectName();
            }
        }
    }
    return out;
}

// Each visible text label of the window that another visible control of the same parent lies over
// by more than a pixel, whatever that control is (a text box, a list, a picture): "label / control".
inline QStringList CoveredLabels(const QWidget* window)
{
    QStringList out;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(window) || label->text().trimmed().isEmpty() || !label->pixmap().isNull())
            continue;
        for (const QObject* child : label->parentWidget()->children()) {
            const auto* other = qobject_cast<const QWidget*>(child);
            if (!other || other == label || other->isWindow() || !other->isVisibleTo(window))
                continue;
            const QRect both = label->geometry().intersected(other->geometry());
            if (both.width() > 1 && both.height() > 1)
                out << label->objectName() + QStringLiteral(" / ") + other->objectName();
        }
    }
    return out;
}

// Each visible button inside area that would not take a click at its centre, because another
// widget lies there: "button: under its centre is other".
inline QStringList ButtonsUnderOthers(const QWidget* area)
{
    QStringList out;
    const QWidget* window = area->window();
    for (const QAbstractButton* button : area->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(window))
            continue;
        const QWidget* under = window->childAt(button->mapTo(window, button->rect().center()));
        if (under != button && !button->isAncestorOf(under))
            out << button->objectName() + QStringLiteral(": under its centre is ") +
                       (under ? under->objectName() + QLatin1Char(' ') + under->metaObject()->className()
                              : QStringLiteral("nothing"));
    }
    return out;
}
