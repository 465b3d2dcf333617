#include "core/ui/WidgetPrompt.h"

#include "core/SessionEnd.h"
#include "core/ui/Form.h"
#include "core/ui/PlatformUi.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QSpacerItem>
#include <QTextBoundaryFinder>
#include <QTextDocument>

#include <algorithm>

namespace {
QPointer<QWidget>& askedAbout()
{
    static QPointer<QWidget> window;
    return window;
}

bool keptAbove(const QWidget* w)
{
    return w->isVisible() && w->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

// Box texts may break lines with CR LF or a CR alone.
QString displayText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// A word too long for a line (a herd of 243 letters, a long path) would be laid out one way when
// the box takes its size and another when it is drawn, cutting the lines below it: such a word
// gets an invisible break opportunity (zero-width space) after every kLongWord letters.
QString breakLongWords(const QString& text)
{
    constexpr int kLongWord = 40;
    const QChar zeroWidthSpace(0x200B);
    if (Qt::mightBeRichText(text))
        return text; // a break inside a tag or an address would spoil it
    QString out;
    out.reserve(text.size() + text.size() / kLongWord);
    QTextBoundaryFinder letters(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    int run = 0;
    while (start < text.size()) {
        qsizetype end = letters.toNextBoundary();
        if (end < 0)
            end = text.size();
        const QStringView letter = QStringView(text).mid(start, end - start);
        const bool blank = letter.front().isSpace() || letter.front() == zeroWidthSpace;
        run = blank ? 0 : run + 1;
        if (run > kLongWord) {
            out += zeroWidthSpace;
            run = 1;
        }
        out += letter;
        start = end;
    }
    return out;
}

QList<QPair<QMessageBox::StandardButton, Prompt::Answer>> buttonsOf(Prompt::Buttons b)
{
    using A = Prompt::Answer;
    using M = QMessageBox;
    switch (b) {
    case Prompt::Buttons::Ok: return {{M::Ok, A::Ok}};
    case Prompt::Buttons::OkCancel: return {{M::Ok, A::Ok}, {M::Cancel, A::Cancel}};
    case Prompt::Buttons::AbortRetryIgnore: return {{M::Abort, A::Abort}, {M::Retry, A::Retry}, {M::Ignore, A::Ignore}};
    case Prompt::Buttons::YesNoCancel: return {{M::Yes, A::Yes}, {M::No, A::No}, {M::Cancel, A::Cancel}};
    case Prompt::Buttons::YesNo: return {{M::Yes, A::Yes}, {M::No, A::No}};
    case Prompt::Buttons::RetryCancel: return {{M::Retry, A::Retry}, {M::Cancel, A::Cancel}};
    }
    return {{M::Ok, A::Ok}};
}

QMessageBox::Icon iconOf(Prompt::Icon i)
{
    switch (i) {
    case Prompt::Icon::None: return QMessageBox::NoIcon;
    case Prompt::Icon::Critical: return QMessageBox::Critical;
    case Prompt::Icon::Question: return QMessageBox::Question;
    case Prompt::Icon::Exclamation: return QMessageBox::Warning;
    case Prompt::Icon::Information: return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}
} // namespace

namespace {
// What Escape or the close box answers: Cancel when there is one, else the default.
Prompt::Answer escapeAnswer(const Prompt::Box& box, const QList<QPair<QMessageBox::StandardButton, Prompt::Answer>>& buttons)
{
    for (const auto& [button, answer] : buttons) {
        if (answer == Prompt::Answer::Cancel)
            return answer;
    }
    return Prompt::defaultAnswer(box);
}
} // namespace

Prompt::Answer WidgetPrompt::message(const Box& box)
{
    // No one is there to answer while the session ends.
    if (SessionEnding())
        return escapeAnswer(box, buttonsOf(box.buttons));
    QMessageBox mb(iconOf(box.icon), box.title, breakLongWords(displayText(box.text)), QMessageBox::NoButton,
                   QuestionParent());
    // A window kept above the others (the set-up wizard) must not hide the box that blocks it, when
    // the box asks about a window beneath.
    const auto widgets = QApplication::topLevelWidgets();
    if (std::any_of(widgets.begin(), widgets.end(), keptAbove))
        mb.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    const auto buttons = buttonsOf(box.buttons);
    for (const auto& [button, answer] : buttons)
        mb.addButton(button);
    // A short text makes a narrow box, whose title the window manager would cut ("Find...ace"):
    // the box is made wide enough for its title.
    if (auto* grid = qobject_cast<QGridLayout*>(mb.layout()))
        grid->addItem(new QSpacerItem(WidthForTitle(box.title), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    const int def = box.defaultButton - 1;
    if (def >= 0 && def < buttons.size())
        mb.setDefaultButton(buttons.at(def).first);
    // Escape or the close box answers like the old boxes.
    const auto clicked = static_cast<QMessageBox::StandardButton>(mb.exec());
    for (const auto& [button, answer] : buttons) {
        if (button == clicked)
            return answer;
    }
    return escapeAnswer(box, buttons);
}

std::optional<QString> WidgetPrompt::input(const QString& title, const QString& text, const QString& defaultText)
{
    if (SessionEnding())
        return std::nullopt;
    bool ok = false;
    const QString answer = QInputDialog::getText(QuestionParent(), title, displayText(text),
                                                 QLineEdit::Normal, defaultText, &ok);
    if (!ok)
        return std::nullopt;
    return answer;
}

AskingAbout::AskingAbout(QWidget* window) : m_outer(askedAbout())
{
    askedAbout() = window;
}

AskingAbout::~AskingAbout()
{
    askedAbout() = m_outer;
}

QWidget* QuestionParent()
{
    if (QWidget* about = askedAbout(); about && about->isVisible())
        return about->window();
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget* w : widgets) {
        if (keptAbove(w))
            return w;
    }
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    // On Wayland no window may be active (the compositor keeps the keyboard where it likes): the
    // question stands over the window that opens new ones, else over any window of the program
    // that shows, never on its own where the windows could cover it.
    if (QWidget* opener = WindowOpener(); opener && opener->isVisible())
        return opener;
    for (QWidget* w : widgets) {
        if (w->isVisible() && w->property("brevalonForm").toBool())
            return w;
    }
    return nullptr;
}
