#pragma once

// The views' two spin edits. Both read an empty entry as 0.
//
// IntegerSpinEdit: whole numbers from 0 to 100000, step 1, starting at 0; entering it selects
// its whole text.
//
// FloatSpinEdit: any finite number, step 1, no limits. The value is exactly the typed number
// (the double nearest to it), never rounded to a count of decimals; it shows without trailing
// zeros. "." is the decimal point, and so is the locale's own; under a locale whose decimal
// point is another character, "." is that locale's thousands separator and is refused.
//
// A refused key never goes by in silence: a short note shows under the edit, and is the edit's
// accessible description, until the next key the edit takes or until it loses the focus.

#include <QAbstractSpinBox>
#include <QPointer>
#include <QSpinBox>

#include <optional>

class QLabel;

// The note an edit shows under itself when it refuses a key.
class RefusalNote {
public:
    explicit RefusalNote(QAbstractSpinBox *edit)
        : m_edit(edit) {}
    // Shows text, or hides the note when text is empty.
    void show(const QString &text) const;
    QString text() const;

private:
    QAbstractSpinBox *m_edit;
    mutable QPointer<QLabel> m_label;
    mutable QString m_description; // the edit's own description
};

class IntegerSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit IntegerSpinEdit(QWidget *parent = nullptr);

    // The typed number, 0 when the entry is empty.
    int Value() const;

    QValidator::State validate(QString &input, int &pos) const override;
    // The note on the last refused key; empty once a key was taken.
    QString refusal() const { return m_note.text(); }

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    RefusalNote m_note{this};
};

class FloatSpinEdit : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit FloatSpinEdit(QWidget *parent = nullptr);

    // The typed number, 0 when the entry is empty; of an unfinished entry ("-", "2e") the
    // number it starts with.
    double Value() const;
    void setValue(double value);

    QValidator::State validate(QString &input, int &pos) const override;
    void fixup(QString &input) const override;
    void stepBy(int steps) override;

    // The shortest text that reads back as value, with the given decimal point.
    static QString textFromValue(double value, QChar decimalPoint);
    // The number an entry starts with; nothing when it does not start with one.
    static std::optional<double> leadingNumber(const QString &text, QChar decimalPoint);

    // The note on the last refused key; empty once a key was taken.
    QString refusal() const { return m_note.text(); }

protected:
    StepEnabled stepEnabled() const override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QChar decimalPoint() const;
    // Whether input is, or can become, a number written with "." or the locale's point.
    QValidator::State check(const QString &input) const;

    RefusalNote m_note{this};
};
