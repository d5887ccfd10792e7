#include "fHerbList.h"

THerbList::THerbList(TSystemDB &, QWidget *parent)
    : TForm(parent) {
    setObjectName(QStringLiteral("HerbList"));
    resize(860, 730);
}
