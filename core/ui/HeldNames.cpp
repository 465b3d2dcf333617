/*
 * Each name box gets a hidden child object that records its text and the animal that text named,
 * refreshed on every text change. Before a store, TakePresentNames compares each unchanged box
 * with the animal's present stored name. One deleted animal stops it with a message; otherwise
 * renamed boxes take the new name.
 */
#include "core/ui/HeldNames.h"

#include "core/Errors.h"
#include "core/HeldAnimal.h"
#include "core/TextUtils.h"
#include "core/ui/ShownRow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

namespace {

// The animal of one box, kept as a child of the box.
class NameHold : public QObject {
public:
    // The object name is how holdOf finds it; as the box's child it goes when the box goes.
    explicit NameHold(QWidget* box) : QObject(box) { setObjectName(QStringLiteral("heldAnimal")); }

    void hold(const QString& text)
    {
        m_text = text;
        try {
            m_held = HoldAnimal(EncodeQuote(text));
        } catch (const AppError&) {
            m_held = {}; // no data file: the text is stored as it stands
        }
    }
    QString text() const { return m_text; }
    const HeldAnimal& held() const { return m_held; }

private:
    QString m_text; // the box's text when the animal was held
    HeldAnimal m_held;
};

NameHold* holdOf(QWidget* box)
{
    return box ? box->findChild<NameHold*>(QStringLiteral("heldAnimal"), Qt::FindDirectChildrenOnly) : nullptr;
}

} // namespace

void HoldAnimalNamed(QComboBox* box)
{
    auto* hold = new NameHold(box);
    hold->hold(box->currentText());
    QObject::connect(box, &QComboBox::currentTextChanged, hold, [hold](const QString& text) { hold->hold(text); });
}

void HoldAnimalNamed(QLineEdit* box)
{
    auto* hold = new NameHold(box);
    hold->hold(box->text());
    QObject::connect(box, &QLineEdit::textChanged, hold, [hold](const QString& text) { hold->hold(text); });
}

bool TakePresentNames(const QList<QWidget*>& boxes)
{
    QList<QPair<QWidget*, QString>> renamed;
    for (QWidget* box : boxes) {
        const NameHold* hold = holdOf(box);
        // Skipped: a box never held, one whose held id is not positive (none found, or no data
        // file), or one whose text changed since.
        if (!hold || hold->held().id <= 0 || FieldText(box) != hold->text())
            continue;
        std::optional<QString> present;
        try {
            present = PresentStoredName(hold->held());
        } catch (const AppError&) {
            continue; // no data file: the store itself will say so
        }
        if (!present) {
            SayAnimalDeleted(hold->text());
            return false;
        }
        if (DecodeQuote(*present) != hold->text())
            renamed.append({box, DecodeQuote(*present)});
    }
    // Renames are applied only after every box was checked, so an early false leaves all boxes
    // untouched.
    for (const auto& [box, name] : renamed)
        SetFieldText(box, name);
    return true;
}
