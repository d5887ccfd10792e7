#pragma once

// The views' two spin edits. Both read an empty entry as 0.
//
// IntegerSpinEdit: whole numbers from 0 to 100000, step 1, starting at 0; entering it selects
// its whole text.
//
// FloatSpinEdit: any finite number, step 1, no limits. The value is exactly the typed number
// (the double nearest to it), never rounded to a count of decimals; it shows without trailing
// zeros. Both "." and the locale's decimal point are taken as the decimal point.

#include <QAbstractSpinBox>
#include <QSpinBox>

#include <optional>

class IntegerSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit IntegerSpinEdit(QWidget *parent = nullptr);

    // The typed number, 0 when the entry is empty.
    int Value() const;

protected:
    void focusInEvent(QFocusEvent *event) override;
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

protected:
    StepEnabled stepEnabled() const override;

private:
    QChar decimalPoint() const;
};
