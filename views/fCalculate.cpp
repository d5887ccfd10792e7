#include "fCalculate.h"

TCalculate::TCalculate(TSystemDB &, QWidget *parent)
    : TForm(parent) {
    setObjectName(QStringLiteral("Calculate"));
    resize(860, 730);
}
